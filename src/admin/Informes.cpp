/*
 * Writes a report, asked for from the command line, as a PDF or XLSX file. Escribir first checks
 * the request: a known report name, exactly one target file, no overwriting without reemplazar,
 * and the month or form the report needs. It then builds a Hoja for the chosen report (sales,
 * alarm, reconciliation or free stock) and hands it to Guardar, which picks the format from
 * whichever path was given. Every outcome returns a Resultado, kEntradaMala with the message for
 * bad input or failure, kEscrito with the saved path.
 */
#include "Informes.h"

#include "data/Cifras.h"
#include "data/Conciliacion.h"
#include "data/Formularios.h"
#include "data/Librecos.h"
#include "data/Rendicion.h"
#include "data/Stock.h"
#include "data/Ventas.h"
#include "report/EscritorXlsx.h"
#include "report/HojaAlarma.h"
#include "report/HojaConciliacion.h"
#include "report/ImpresionListas.h"
#include "report/InformeMensual.h"
#include "report/PaginasHoja.h"
#include "startup/Sesion.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace informes {

namespace {

Resultado Mal(const QString& mensaje)
{
    return {kEntradaMala, mensaje};
}

// The active ticket form whose number was typed; nullopt when there is none.
std::optional<FormularioReg> Formulario(const Sesion& s, const QString& tecleado)
{
    // Forms are compared as numbers, not as text, so a typed "012" finds form "12".
    const auto numero = cifras::LeerNumero(tecleado);
    if (!numero)
        return std::nullopt;
    const ListaFormularios l = formularios::ListarFormularios(s, 0);
    for (int k = 0; k < l.Cantidad; ++k) {
        if (cifras::LeerNumero(l.Reg[k].formulario) == numero)
            return l.Reg[k];
    }
    return std::nullopt;
}

// The month's sales day by day, of one form or of all, in the monthly report's layout: the form
// stands where the screen puts the service.
Hoja Ventas(const Sesion& s, const QDate& mes, const std::optional<FormularioReg>& f)
{
    ventas::Filtro filtro;
    if (f)
        filtro.formula = f->formulario;
    ListaLibrecos runs;
    const ventas::VentasMes v = ventas::VentasDelMes(s, mes, f ? 4 : 2, ventas::kVendido, filtro, runs);
    QVector<QStringList> filas{{QStringLiteral("Fecha"), QStringLiteral("Formula"), QStringLiteral("Cantidad")}};
    // Only days with sales get a row, dated from v.Primero plus the day's index.
    for (int d = 0; d < v.PorDia.size(); ++d) {
        if (v.PorDia[d] > 0)
            filas.append({v.Primero.addDays(d).toString(QStringLiteral("dd/MM/yyyy")),
                          f ? f->formulario : QStringLiteral("Todos"), QString::number(v.PorDia[d])});
    }
    // The grand total goes in as the last argument, as text.
    return informe_mensual::Armar(
        QString(), f ? QStringLiteral("Formulario ") + f->formulario : QStringLiteral("Todos los formularios"),
        QString(), filas, QString::number(v.Total()));
}

// The workbook is written aside and takes its name when whole.
bool GuardarXlsx(const Hoja& h, const QString& ruta, QString* error)
{
    const QFileInfo destino(ruta);
    // The temporary file is made in the destination's own folder, under a hidden name whose XXXXXX
    // Qt fills in.
    QTemporaryFile aparte(destino.dir().filePath(QStringLiteral(".librecos-XXXXXX.xlsx")));
    if (!aparte.open()) {
        *error = QStringLiteral("No se pudo crear el archivo %1: %2").arg(ruta, aparte.errorString());
        return false;
    }
    // It is closed so the XLSX writer can open it by name. The QTemporaryFile still owns it and
    // deletes it on any early return.
    aparte.close();
    if (!escritor_xlsx::Guardar(h, aparte.fileName(), error))
        return false;
    // QFile::rename refuses to overwrite an existing file, so an old report is removed first.
    if (destino.exists() && !QFile::remove(ruta)) {
        *error = QStringLiteral("No se pudo reemplazar el archivo ") + ruta;
        return false;
    }
    if (!QFile::rename(aparte.fileName(), ruta)) {
        *error = QStringLiteral("No se pudo guardar el archivo ") + ruta;
        return false;
    }
    aparte.setAutoRemove(false);  // it is the report now
    return true;
}

Resultado Guardar(const Hoja& h, const Pedido& p)
{
    // Escribir has already made sure only one of pdf and xlsx is set.
    const bool pdf = !p.pdf.isEmpty();
    const QString ruta = pdf ? p.pdf : p.xlsx;
    QString error;
    if (!(pdf ? paginas_hoja::GuardarPdf(h, ruta, &error) : GuardarXlsx(h, ruta, &error)))
        return Mal(error);
    return {kEscrito, QStringLiteral("Informe guardado en ") + QDir::toNativeSeparators(ruta)};
}

}  // namespace

std::optional<QDate> LeerMes(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{4}-\\d{2}$"));
    // The pattern checks only the shape. "2026-13" passes it, but the date built from it is
    // invalid and gives nullopt.
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    const QDate primero = QDate::fromString(texto + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    return primero.isValid() ? std::optional<QDate>(primero) : std::nullopt;
}

Resultado Escribir(Sesion& s, const Pedido& p)
{
    static const QStringList kInformes{QStringLiteral("ventas"), QStringLiteral("alarma"),
                                       QStringLiteral("conciliacion"), QStringLiteral("stock")};
    if (!kInformes.contains(p.informe))
        return Mal(QStringLiteral("Informe desconocido: %1. Los informes son ventas, alarma, conciliacion y stock")
                       .arg(p.informe));
    // Both paths empty and both set are refused alike.
    if (p.pdf.isEmpty() == p.xlsx.isEmpty())
        return Mal(QStringLiteral("Indique dónde escribir el informe: --pdf ARCHIVO o --xlsx ARCHIVO"));
    const QString ruta = p.pdf.isEmpty() ? p.xlsx : p.pdf;
    if (QFileInfo::exists(ruta) && !p.reemplazar)
        return Mal(QStringLiteral("El archivo %1 ya existe; agregue --reemplazar para escribirlo de nuevo").arg(ruta));

    std::optional<QDate> mes;
    if (p.informe == QLatin1String("ventas")) {
        mes = LeerMes(p.mes);
        if (!mes)
            return Mal(
                QStringLiteral("El mes debe escribirse AAAA-MM, por ejemplo 2026-05; se escribió \"%1\"").arg(p.mes));
    }
    if (p.informe == QLatin1String("conciliacion")) {
        std::optional<qint32> formula;
        if (!p.formula.isEmpty()) {
            const auto n = cifras::LeerNumero(p.formula);
            // LeerNumero accepts no sign, so only the upper limit needs checking. With no form
            // typed, every form is reconciled.
            if (!n || *n > stock::FormulaMaxima)
                return Mal(QStringLiteral("El formulario debe ser un número de 0 a %1").arg(stock::FormulaMaxima));
            formula = static_cast<qint32>(*n);
        }
        const conciliacion::Conciliacion c = conciliacion::Conciliar(s, formula);
        if (!c.error.isEmpty())
            return Mal(c.error);
        return Guardar(hoja_conciliacion::Armar(c, QDateTime::currentDateTime()), p);
    }
    if (p.informe == QLatin1String("alarma")) {
        // Pending booklets are those before the server's date, less the days of grace.
        const QDate limite = s.FechaServidor().addDays(-hoja_alarma::kDiasDeGracia);
        return Guardar(hoja_alarma::Armar(rendicion::ListarLibrecosPendientes(s, limite), limite), p);
    }

    // Only the sales and stock reports reach here. A form typed here must be an active one, unlike
    // the reconciliation, which takes any number up to FormulaMaxima.
    std::optional<FormularioReg> f;
    if (!p.formula.isEmpty()) {
        f = Formulario(s, p.formula);
        if (!f)
            return Mal(QStringLiteral("No hay un formulario activo %1").arg(p.formula));
    }
    if (p.informe == QLatin1String("ventas"))
        return Guardar(Ventas(s, *mes, f), p);
    // Stock is the only report left: the free ranges of the chosen form, or of every form.
    return Guardar(impresion_listas::RangosLibres(
                       librecos::CeldasRangosLibres(s, f ? f->formulario : QString(), true),
                       f ? f->formulario + QStringLiteral(" - ") + f->detalle : QStringLiteral("Todos")),
                   p);
}

}  // namespace informes
