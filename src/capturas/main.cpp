// Renders every screen to a PNG file, on a database holding the demo data, so that anyone can
// look at each screen at the size it opens with, without clicking through the program; and the
// first printed page of the monthly sales report and of a booklet list.
//   librecos-capturas CARPETA_DEL_PROGRAMA CLAVE_DE_ADMIN CARPETA_DE_SALIDA

#include "Catalogo.h"
#include "Contexto.h"
#include "controls/Grilla.h"
#include "controls/Mensajes.h"
#include "data/Columnas.h"
#include "report/ImpresionListas.h"
#include "report/InformeMensual.h"
#include "report/PaginasHoja.h"
#include "session/Arranque.h"
#include "startup/Sesion.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTextStream>

namespace {

// Messages are written out instead of waiting for a click; questions get their first button.
class MensajesEnTexto : public Mensajes {
public:
    Respuesta Mostrar(QWidget*, const QString& texto, Icono, Botones botones, const QString&) override
    {
        QTextStream(stderr) << "mensaje: " << texto << '\n';
        return botones == Botones::SiNo ? Respuesta::Si : Respuesta::Aceptar;
    }
    std::optional<QString> Pedir(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

void Esperar()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool Guardar(QWidget* w, const QDir& salida, const QString& nombre)
{
    Esperar();
    const QString ruta = salida.filePath(nombre + QStringLiteral(".png"));
    const bool ok = w && w->grab().save(ruta);
    QTextStream(stdout) << (ok ? ruta : QStringLiteral("no se pudo guardar ") + ruta) << '\n';
    return ok;
}

template <class T> T* Hijo(QWidget* w, const char* nombre)
{
    return w ? w->findChild<T*>(nombre) : nullptr;
}

void Pulsar(QWidget* w, const char* boton)
{
    if (auto* b = Hijo<QPushButton>(w, boton))
        b->click();
    Esperar();
}

void Escribir(QWidget* w, const char* caja, const QString& texto)
{
    if (auto* e = Hijo<QLineEdit>(w, caja))
        e->setText(texto);
}

QWidget* Pantalla(Ventanas& v, const QString& nombre)
{
    for (const PantallaDelCatalogo& p : CatalogoDePantallas()) {
        if (p.nombre == nombre)
            return p.obtener(v);
    }
    return nullptr;
}

// The daily chain as a clerk walks it: log-in, main window, first sector, today's services, the
// first service's assignment. Each screen is pictured with what the walk put in it.
int Recorrido(Ventanas& v, const QString& contra, const QDir& salida)
{
    int fallas = 0;
    QWidget* ingreso = Pantalla(v, QStringLiteral("Isesion"));
    Ventanas::Traer(ingreso);
    Escribir(ingreso, "Usr", QStringLiteral("admin"));
    fallas += !Guardar(ingreso, salida, QStringLiteral("Isesion"));
    Escribir(ingreso, "pwd", contra);
    Pulsar(ingreso, "Ingreso");
    QWidget* principal = Pantalla(v, QStringLiteral("Sectores"));
    fallas += !Guardar(principal, salida, QStringLiteral("Sectores"));

    Pulsar(principal, "BtnSector(0)");
    QWidget* ruta = Pantalla(v, QStringLiteral("SelRutF"));
    if (auto* rutas = Hijo<QListWidget>(ruta, "Rutas"))
        rutas->setCurrentRow(0);
    Escribir(ruta, "Fecha", FechaCorta(v.contexto().sesion.FechaServidor()));
    fallas += !Guardar(ruta, salida, QStringLiteral("SelRutF"));
    Pulsar(ruta, "CargarServ");
    QWidget* servicios = Pantalla(v, QStringLiteral("Serv"));
    fallas += !Guardar(servicios, salida, QStringLiteral("Serv"));
    if (auto* g = Hijo<Grilla>(servicios, "msf"); g && g->Rows() > 1) {
        g->setRow(1);
        emit g->DblClick();
    }
    fallas += !Guardar(Pantalla(v, QStringLiteral("Asignacion")), salida, QStringLiteral("Asignacion"));
    return fallas;
}

// The first page of the sheet as it prints, at 1.5 times its size in points.
bool GuardarPagina(const Hoja& hoja, const QDir& salida, const QString& nombre)
{
    const PaginasHoja paginas(hoja);
    constexpr double kZoom = 1.5;
    QImage imagen((paginas.TamanoEnPuntos() * kZoom).toSize(), QImage::Format_RGB32);
    imagen.setDotsPerMeterX(qRound(72 * kZoom / 0.0254));
    imagen.setDotsPerMeterY(qRound(72 * kZoom / 0.0254));
    imagen.fill(Qt::white);
    {
        QPainter p(&imagen);
        paginas.Dibujar(p, 0);
    }
    const QString ruta = salida.filePath(nombre + QStringLiteral(".png"));
    const bool ok = imagen.save(ruta);
    QTextStream(stdout) << (ok ? ruta : QStringLiteral("no se pudo guardar ") + ruta) << '\n';
    return ok;
}

// The demo holds no sales nor booklets handed out: the reports are pictured with rows such as the
// screens hand over, a month of one service and two trips of booklets, the second over a page.
int Informes(const QDir& salida)
{
    QVector<QStringList> ventas{{QStringLiteral("Fecha"), QStringLiteral("Formula"), QStringLiteral("Cantidad")}};
    qint64 total = 0;
    for (int d = 1; d <= 28; d += 3) {
        const int cantidad = 20 + (d * 7) % 23;
        total += cantidad;
        ventas.append({QStringLiteral("%1/05/2026").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("12"),
                       QString::number(cantidad)});
    }
    int fallas = !GuardarPagina(informe_mensual::Armar(QStringLiteral("08:30"), QStringLiteral("Retiro"),
                                                       QStringLiteral("Mar del Plata"), ventas, QString::number(total)),
                                salida, QStringLiteral("InformeMensual-pagina-1"));
    QVector<QStringList> librecos;
    for (int i = 0; i < 40; ++i) {
        const bool primero = i < 12;
        librecos.append({columnas::SeisCifras(i + 1), QStringLiteral("05/05/2026"),
                         primero ? QStringLiteral("08:30") : QStringLiteral("13:00"), QStringLiteral("Retiro"),
                         QStringLiteral("Mar del Plata"), QStringLiteral("12"), QString::number(12000001 + 50 * i),
                         QString::number(12000050 + 50 * i), QString::number(340 + i % 5),
                         QString::number(1001 + i % 7), QString::number(1101 + i % 5), QString::number(9000000 + i)});
    }
    fallas += !GuardarPagina(impresion_listas::Librecos(librecos), salida, QStringLiteral("Librecos-pagina-1"));
    return fallas;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Librecos"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "uso: librecos-capturas CARPETA_DEL_PROGRAMA CLAVE_DE_ADMIN CARPETA_DE_SALIDA\n";
        return 2;
    }
    MensajesEnTexto mensajes;
    const auto config = LeerConfiguracion(mensajes, ubicacion::Portatil(args[1]));
    if (!config)
        return 1;
    QDir salida(args[3]);
    salida.mkpath(QStringLiteral("."));

    Sesion sesion(*config, args[1]);
    Ventanas v(sesion, mensajes);
    int fallas = Recorrido(v, args[2], salida);
    const QStringList hechas{"Isesion", "Sectores", "SelRutF", "Serv", "Asignacion"};
    for (const PantallaDelCatalogo& p : CatalogoDePantallas()) {
        if (hechas.contains(p.nombre))
            continue;
        QWidget* w = p.obtener(v);
        Ventanas::Traer(w);
        fallas += !Guardar(w, salida, p.nombre);
    }
    fallas += Informes(salida);
    return fallas == 0 ? 0 : 1;
}
