#include "Libro.h"

#include "Cifras.h"
#include "Columnas.h"
#include "Textos.h"
#include "codec/Huellas.h"
#include "database/Esquema.h"
#include "startup/Consulta.h"
#include "startup/EnOtroEnlace.h"
#include "startup/Sesion.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <string>

namespace libro {

namespace {

using columnas::Numero;
using columnas::Valor;

struct Definicion {
    Operacion op;
    const char* codigo;
    const char* descripcion;
};

const Definicion kOperaciones[] = {
    {Operacion::Ingreso, "INGRESO", "Ingreso al sistema"},
    {Operacion::IngresoRechazado, "INGRESO_RECHAZADO", "Ingreso rechazado"},
    {Operacion::Carga, "CARGA", "Carga de stock"},
    {Operacion::Baja, "BAJA", "Baja de un rango libre"},
    {Operacion::Asignacion, "ASIGNACION", "Asignación de libreco"},
    {Operacion::Desasignacion, "DESASIGNACION", "Desasignación de libreco"},
    {Operacion::RendicionV, "RENDICION_V", "Rendición: vendidos"},
    {Operacion::RendicionA, "RENDICION_A", "Rendición: anulados"},
    {Operacion::RendicionN, "RENDICION_N", "Rendición: no vendidos, vuelven al stock"},
    {Operacion::Cierre, "CIERRE", "Fin del libreco: sobrantes al stock"},
    {Operacion::Correccion, "CORRECCION", "Corrección de interno o conductor"},
    {Operacion::UsuarioAlta, "USUARIO_ALTA", "Alta de usuario"},
    {Operacion::UsuarioModificacion, "USUARIO_MODIFICACION", "Modificación de usuario"},
    {Operacion::UsuarioClave, "USUARIO_CLAVE", "Cambio de clave"},
    {Operacion::FormularioAlta, "FORMULARIO_ALTA", "Alta de formulario"},
    {Operacion::FormularioModificacion, "FORMULARIO_MODIFICACION", "Modificación de formulario"},
    {Operacion::ServicioAlta, "SERVICIO_ALTA", "Alta de servicio"},
    {Operacion::ServicioModificacion, "SERVICIO_MODIFICACION", "Modificación de servicio"},
    {Operacion::SectorAlta, "SECTOR_ALTA", "Alta de sector"},
    {Operacion::SectorModificacion, "SECTOR_MODIFICACION", "Modificación de sector"},
    {Operacion::RutaAlta, "RUTA_ALTA", "Alta de ruta"},
    {Operacion::RutaModificacion, "RUTA_MODIFICACION", "Modificación de ruta"},
    {Operacion::RutaBaja, "RUTA_BAJA", "Baja de ruta"},
    {Operacion::AperturaStock, "APERTURA_STOCK", "Saldo inicial: rango libre"},
    {Operacion::AperturaLibreco, "APERTURA_LIBRECO", "Saldo inicial: libreco abierto"},
    {Operacion::Esquema, "ESQUEMA", "Tablas creadas o actualizadas"},
    {Operacion::RendicionAnulada, "RENDICION_ANULADA", "Rendición anulada"},
};

const Definicion& Buscar(Operacion op)
{
    for (const Definicion& d : kOperaciones) {
        if (d.op == op)
            return d;
    }
    return kOperaciones[0];
}

// The text columns hold 255 characters; what a user typed is kept up to there, never cutting a
// character in two, and without NUL characters, which PostgreSQL cannot keep (a log-in name is
// noted as typed, whatever it holds). Empty text is noted as NULL.
QVariant TextoAnotado(QString t)
{
    t.remove(QChar(u'\0'));
    if (t.size() > textos::LargoMaximo)
        t.truncate(t.at(textos::LargoMaximo - 1).isHighSurrogate() ? textos::LargoMaximo - 1 : textos::LargoMaximo);
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}

// PostgreSQL and SQL Server hand back a date and time; SQLite its text "yyyy-MM-dd hh:mm:ss",
// read here by position: Qt's parser for a format costs tens of microseconds a row, which is
// minutes over the millions of rows the chain's check reads.
QDateTime LeerMomento(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString t = v.toString();
    using columnas::Cifras;
    if (t.size() == 19 && t[4] == u'-' && t[7] == u'-' && t[10] == u' ' && t[13] == u':' && t[16] == u':') {
        const QDate fecha(Cifras(t, 0, 4), Cifras(t, 5, 2), Cifras(t, 8, 2));
        const QTime hora(Cifras(t, 11, 2), Cifras(t, 14, 2), Cifras(t, 17, 2));
        const QDateTime momento(fecha, hora);
        // A local time the clock skipped is left to the parser, which answers as it always has.
        if (fecha.isValid() && hora.isValid() && momento.date() == fecha && momento.time() == hora)
            return momento;
    }
    return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

const char* const kColumnas =
    "SELECT PID, Momento, Usuario, Sector, Operacion, Formula, Desde, Hasta, Libreco, NrSerie, Servicio, "
    "FechaViaje, Detalle, Autoriza, Motivo, Huella FROM Movimientos";

Movimiento LeerFila(const Consulta& c)
{
    Movimiento m;
    m.PID = c.Valor(0).toLongLong();
    m.Momento = LeerMomento(c.Valor(1));
    m.Usuario = c.Valor(2).toString();
    m.Sector = c.Valor(3).toString();
    m.Codigo = c.Valor(4).toString();
    m.Formula = Numero(c.Valor(5));
    m.Desde = Numero(c.Valor(6));
    m.Hasta = Numero(c.Valor(7));
    m.Libreco = Numero(c.Valor(8));
    m.NrSerie = Numero(c.Valor(9));
    m.Servicio = Numero(c.Valor(10));
    m.FechaViaje = columnas::Dia(c.Valor(11));
    m.Detalle = c.Valor(12).toString();
    m.Autoriza = c.Valor(13).toString();
    m.Motivo = c.Valor(14).toString();
    m.Huella = c.Valor(15).toString();
    return m;
}

QVector<Movimiento> Leer(const Sesion& s, const QString& sql, const QVariantList& valores)
{
    QVector<Movimiento> l;
    Consulta c(s, sql, valores);
    while (c.Siguiente())
        l.append(LeerFila(c));
    return l;
}

}  // namespace

QString Codigo(Operacion op)
{
    return QString::fromLatin1(Buscar(op).codigo);
}

QString Descripcion(Operacion op)
{
    return QString::fromUtf8(Buscar(op).descripcion);
}

std::optional<Operacion> DeCodigo(const QString& codigo)
{
    for (const Definicion& d : kOperaciones) {
        if (codigo == QLatin1String(d.codigo))
            return d.op;
    }
    return std::nullopt;
}

QVector<Operacion> Operaciones()
{
    QVector<Operacion> l;
    for (const Definicion& d : kOperaciones)
        l.append(d.op);
    return l;
}

Movimiento Boletos(qint64 desde, qint64 hasta)
{
    Movimiento m;
    if (desde > hasta)
        return m;
    m.Desde = static_cast<qint32>(desde);
    m.Hasta = static_cast<qint32>(hasta);
    m.Formula = FormulaDe(*m.Desde);
    return m;
}

namespace {

const char* const kMomento = "yyyy-MM-dd HH:mm:ss";

// A text as the table gives it back: NULL reads as empty text.
QString Anotado(const QString& t)
{
    return TextoAnotado(t).toString();
}

struct Ultimo {
    qint64 pid = 0;
    QString huella;
    QString momento;  // the server's time now, as text
};

// The last row, and the server's time, in one statement.
QString SentenciaUltimo(const Sesion& s)
{
    return QStringLiteral("SELECT PID, %1, %2 FROM Movimientos WHERE PID = (SELECT MAX(PID) FROM Movimientos)")
        .arg(s.LibroConHuellas() ? QStringLiteral("Huella") : QStringLiteral("NULL"),
             s.dialecto().MomentoServidorTexto());
}

Ultimo UltimoMovimiento(const Sesion& s)
{
    Consulta c(s, SentenciaUltimo(s));
    if (c.Siguiente())
        return {c.Valor(0).toLongLong(), c.Valor(1).toString(), c.Valor(2).toString()};
    return {0, {}, Escalar(s, QStringLiteral("SELECT ") + s.dialecto().MomentoServidorTexto())->toString()};
}

}  // namespace

void AnticiparUltimo(const Sesion& s)
{
    Anticipar(s, SentenciaUltimo(s));
}

void Anotar(Sesion& s, Operacion op, Movimiento m)
{
    Anotar(s, {{op, std::move(m)}});
}

void Anotar(Sesion& s, const QVector<std::pair<Operacion, Movimiento>>& filas)
{
    if (filas.isEmpty())
        return;
    const bool huellas = s.LibroConHuellas();
    QVector<Movimiento> rows;
    // Only a reversal names an approver and a reason. Other rows leave those columns out, as they
    // leave out the digest until the ledger has one: the steps that bring an older database up to
    // date write their rows before those columns exist.
    bool aprobacion = false;
    for (auto [op, m] : filas) {
        // A log-in attempt names the user as typed, before anyone is logged in.
        if (op != Operacion::Ingreso && op != Operacion::IngresoRechazado) {
            m.Usuario = s.estado.UsuarioActual;
            m.Sector = s.estado.SectorActual;
        }
        // The row as the table will hold it, which is what its digest covers.
        m.Codigo = Codigo(op);
        for (QString* t : {&m.Usuario, &m.Sector, &m.Detalle, &m.Autoriza, &m.Motivo})
            *t = Anotado(*t);
        aprobacion = aprobacion || !m.Autoriza.isEmpty() || !m.Motivo.isEmpty();
        rows.append(m);
    }
    QString columnas = QStringLiteral(
        "PID, Momento, Usuario, Sector, Operacion, Formula, Desde, Hasta, Libreco, NrSerie, Servicio, FechaViaje, "
        "Detalle");
    if (aprobacion)
        columnas += QStringLiteral(", Autoriza, Motivo");
    if (huellas)
        columnas += QStringLiteral(", Huella");
    Transaccion t(s);
    Ultimo u = UltimoMovimiento(s);
    QVariantList valores;
    QStringList filasSql;
    for (Movimiento& m : rows) {
        m.PID = ++u.pid;
        m.Momento = QDateTime::fromString(u.momento, QLatin1String(kMomento));
        const qsizetype antes = valores.size();
        valores << m.PID << u.momento << TextoAnotado(m.Usuario) << TextoAnotado(m.Sector) << m.Codigo
                << Valor(m.Formula) << Valor(m.Desde) << Valor(m.Hasta) << Valor(m.Libreco) << Valor(m.NrSerie)
                << Valor(m.Servicio) << m.FechaViaje << TextoAnotado(m.Detalle);
        if (aprobacion)
            valores << TextoAnotado(m.Autoriza) << TextoAnotado(m.Motivo);
        if (huellas) {
            u.huella = Huella(m, u.huella);
            valores << u.huella;
        }
        QStringList marcas;
        for (qsizetype i = antes; i < valores.size(); ++i)
            marcas << QStringLiteral("?");
        filasSql << QLatin1Char('(') + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    Encolar(s,
            QStringLiteral("INSERT INTO Movimientos (%1) VALUES %2").arg(columnas, filasSql.join(QStringLiteral(", "))),
            valores);
    // The row that proves this write, should the link break while it commits: its digest names
    // it alone; without one, its key with its time, code and user.
    const Movimiento& ultima = rows.last();
    s.RecordarEscritura(QStringLiteral("SELECT PID FROM Movimientos WHERE PID = ? AND Operacion = ? AND ")
                            + (huellas ? QStringLiteral("Huella = ?") : QStringLiteral("Momento = ?")),
                        {ultima.PID, ultima.Codigo, huellas ? QVariant(u.huella) : QVariant(u.momento)});
    t.Confirmar();
}

namespace {

// The bytes the digest takes for each kind of field, from the value a row is read into.
QByteArray BytesNumero(const std::optional<qint32>& n)
{
    return n ? QByteArray::number(*n) : QByteArray();
}

QByteArray BytesMomento(const QDateTime& m)
{
    return m.toString(QLatin1String(kMomento)).toLatin1();
}

QByteArray BytesDia(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate).toLatin1() : QByteArray();
}

}  // namespace

QString Huella(const Movimiento& m, const QString& anterior)
{
    return huellas::Encadenar(
        anterior, {QByteArray::number(m.PID), BytesMomento(m.Momento), m.Usuario.toUtf8(), m.Sector.toUtf8(),
                   m.Codigo.toUtf8(), BytesNumero(m.Formula), BytesNumero(m.Desde), BytesNumero(m.Hasta),
                   BytesNumero(m.Libreco), BytesNumero(m.NrSerie), BytesNumero(m.Servicio), BytesDia(m.FechaViaje),
                   m.Detalle.toUtf8(), m.Autoriza.toUtf8(), m.Motivo.toUtf8()});
}

namespace {

// Rows read at a time: the whole ledger never sits in memory, whatever the driver keeps.
constexpr int kPagina = 20000;

// Walks the rows in key order, a page at a time, from the key after desde; visitar reads the
// current row, whose key it is given, and returns false to stop.
void Recorrer(const Sesion& s, qint64 desde, const std::function<bool(const Consulta&, qint64)>& visitar)
{
    const QString sql =
        s.dialecto().Primeros(QString::fromLatin1(kColumnas) + QStringLiteral(" WHERE PID > ? ORDER BY PID"), kPagina);
    for (;;) {
        Consulta c(s, sql, {desde});
        int leidas = 0;
        while (c.Siguiente()) {
            ++leidas;
            desde = columnas::Entero(c, 0);
            if (!visitar(c, desde))
                return;
        }
        if (leidas < kPagina)
            return;
    }
}

// Keys are 32-bit on every engine: a walk from here starts at the first row.
constexpr qint64 kAntesDelPrimero = std::numeric_limits<qint32>::min();

// The digest's input of a row read for the check, taken from the statement's columns 0 to 14 (the
// fields Huella covers, in its order) without building a Movimiento: each field gives the bytes
// Huella gives for the value LeerFila reads. The common shapes are taken as SQLite stored them or
// as PostgreSQL writes them; anything else goes that long way.
class LectorHuellas {
public:
    void Leer(const Consulta& c, qint64 pid, QByteArrayView anterior)
    {
        e_.Empezar(anterior);
        Entero(pid);
        Momento(c);
        for (int i = 2; i <= 14; ++i) {
            const columnas::Celda x = columnas::LeerCelda(c, i);
            // NULL reads as empty text, as no number and as no date: no bytes, whatever the column.
            if (x.Nula())
                e_.Campo({});
            else if (i >= 5 && i <= 10)
                Numero(c, i, x);
            else if (i == 11)
                Dia(c, i, x);
            else
                Texto(c, i, x);
        }
    }
    huellas::Hex Digesto() const { return e_.Digesto(); }

private:
    void Entero(qint64 n)
    {
        char b[24];
        const auto r = std::to_chars(b, b + sizeof b, n);
        e_.Campo(QByteArrayView(b, r.ptr - b));
    }
    void Texto(const Consulta& c, int i, const columnas::Celda& x)
    {
        // ASCII reads back as the same bytes; other text goes through the decoder, which mends what is not UTF-8.
        const auto t = columnas::TextoCrudo(x, Consulta::FormaPg::Texto);
        if (t && std::all_of(t->begin(), t->end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
            return e_.Campo(*t);
        e_.Campo(c.Valor(i).toString().toUtf8());
    }
    void Numero(const Consulta& c, int i, const columnas::Celda& x)
    {
        const auto n = columnas::EnteroCrudo(x);
        if (n && *n >= std::numeric_limits<qint32>::min() && *n <= std::numeric_limits<qint32>::max())
            return Entero(*n);
        e_.Campo(BytesNumero(columnas::Numero(c.Valor(i))));
    }
    // A date as "yyyy-MM-dd" text, or nothing when it is not a date.
    void Dia(const Consulta& c, int i, const columnas::Celda& x)
    {
        if (const auto t = columnas::TextoCrudo(x, Consulta::FormaPg::Dia)) {
            if (const auto f = t->size() == 10 ? columnas::LeerIso(*t) : std::nullopt)
                return e_.Campo(Existe(*f) ? *t : QByteArrayView());
        }
        e_.Campo(BytesDia(columnas::Dia(c.Valor(i))));
    }
    // A moment as "yyyy-MM-dd hh:mm:ss" text, which reads back as itself unless the local clock
    // skipped it.
    void Momento(const Consulta& c)
    {
        if (const auto crudo = columnas::TextoCrudo(columnas::LeerCelda(c, 1), Consulta::FormaPg::Momento)) {
            const QByteArrayView t = *crudo;
            const auto f = columnas::LeerIso(t);
            if (f && Existe(*f) && t.size() == 19 && t[10] == ' ' && t[13] == ':' && t[16] == ':') {
                const int h = columnas::Cifras(t, 11, 2), m = columnas::Cifras(t, 14, 2),
                          sg = columnas::Cifras(t, 17, 2);
                if (QTime::isValid(h, m, sg) && HoraSeguida(*f, h))
                    return e_.Campo(t);
            }
        }
        e_.Campo(BytesMomento(LeerMomento(c.Valor(1))));
    }
    static bool Existe(const columnas::DiaIso& f) { return QDate::isValid(f.anio, f.mes, f.dia); }
    // Whether every local time of that hour exists once on the clock, with one offset from UTC:
    // asked once an hour, as the rows come in time order. A change of the clock inside the hour
    // shows at its ends.
    bool HoraSeguida(const columnas::DiaIso& f, int hora)
    {
        const qint64 clave = ((qint64(f.anio) * 100 + f.mes) * 100 + f.dia) * 100 + hora;
        if (clave != horaVista_) {
            const QDate fecha(f.anio, f.mes, f.dia);
            const QTime desde(hora, 0), hasta(hora, 59, 59);
            const QDateTime a(fecha, desde), b(fecha, hasta);
            horaSeguida_ = a.date() == fecha && a.time() == desde && b.date() == fecha && b.time() == hasta
                           && a.secsTo(b) == desde.secsTo(hasta) && a.offsetFromUtc() == b.offsetFromUtc();
            horaVista_ = clave;
        }
        return horaSeguida_;
    }

    huellas::Entrada e_;
    qint64 horaVista_ = -1;
    bool horaSeguida_ = false;
};

// The stored digest of the current row, as its bytes; empty when NULL.
QByteArrayView HuellaGuardada(const Consulta& c, QByteArray& copia)
{
    if (const auto t = columnas::TextoCrudo(columnas::LeerCelda(c, 15), Consulta::FormaPg::Texto))
        return *t;
    copia = c.Valor(15).toString().toUtf8();
    return copia;
}

}  // namespace

namespace {

// Checks the rows after the key tras up to the key hasta, tras being taken as good: anterior is its
// stored digest (tras is 0, and anterior empty, from the first row).
Verificacion VerificarTramo(const Sesion& s, qint64 tras, qint64 hasta, std::string anterior)
{
    Verificacion v;
    v.ultimo = tras;
    LectorHuellas lector;
    QByteArray copia;
    Recorrer(s, tras == 0 ? kAntesDelPrimero : tras, [&](const Consulta& c, qint64 pid) {
        const auto falla = [&](Verificacion::Estado e, qint64 clave) {
            v.estado = e;
            v.pid = clave;
            return false;
        };
        if (pid > hasta)
            return false;
        if (pid != v.ultimo + 1)
            return falla(Verificacion::Estado::Borrado, v.ultimo + 1);
        const QByteArrayView guardada = HuellaGuardada(c, copia);
        if (guardada.isEmpty())
            return falla(Verificacion::Estado::SinHuella, pid);
        lector.Leer(c, pid, QByteArrayView(anterior.data(), qsizetype(anterior.size())));
        // The digest is ASCII: it matches only stored text of the same 64 characters.
        const huellas::Hex h = lector.Digesto();
        if (guardada != QByteArrayView(h.data(), h.size()))
            return falla(Verificacion::Estado::Cambiado, pid);
        anterior.assign(h.data(), h.size());
        v.ultimo = pid;
        ++v.filas;
        return true;
    });
    return v;
}

// The rows after the key mitad, from its stored digest.
Verificacion VerificarDesde(const Sesion& s, qint64 mitad)
{
    const std::optional<QVariant> huella =
        Escalar(s, QStringLiteral("SELECT Huella FROM Movimientos WHERE PID = ?"), {mitad});
    return VerificarTramo(s, mitad, std::numeric_limits<qint64>::max(),
                          huella ? huella->toString().toStdString() : std::string());
}

}  // namespace

Verificacion Verificar(const Sesion& s, qint64 filasEnDosMitades)
{
    const qint64 maximo = Escalar(s, QStringLiteral("SELECT MAX(PID) FROM Movimientos"))->toLongLong();
    // Another link would not see the rows of a write under way.
    if (maximo < std::max<qint64>(filasEnDosMitades, 2) || s.EnTransaccion())
        return VerificarTramo(s, 0, std::numeric_limits<qint64>::max(), {});
    // Each row needs only its fields and the digest stored in the row before it, so the second half
    // is checked at the same time, on a link of its own.
    const qint64 mitad = maximo / 2;
    EnOtroEnlace<Verificacion> segunda(s, [mitad](const Sesion& otra) { return VerificarDesde(otra, mitad); });
    Verificacion v = VerificarTramo(s, 0, mitad, {});
    // The first failure in key order: the first half's, or a key missing where the halves meet.
    if (!v.integra())
        return v;
    if (v.ultimo != mitad) {
        v.estado = Verificacion::Estado::Borrado;
        v.pid = v.ultimo + 1;
        return v;
    }
    Verificacion resto = segunda.Tomar();
    resto.filas += v.filas;
    return resto;
}

QString Verificacion::Mensaje() const
{
    switch (estado) {
        case Estado::Integra:
            return filas == 0 ? QStringLiteral("El libro de movimientos está vacío.")
                              : QStringLiteral(
                                    "El libro de movimientos está completo y sin cambios: %1 movimientos, "
                                    "del 1 al %2.")
                                    .arg(filas)
                                    .arg(ultimo);
        case Estado::Borrado:
            return QStringLiteral("Falta el movimiento %1 del libro de movimientos: fue borrado.").arg(pid);
        case Estado::Cambiado:
            return QStringLiteral("El movimiento %1 del libro de movimientos fue cambiado o no sigue al anterior.")
                .arg(pid);
        case Estado::SinHuella:
            return QStringLiteral("El movimiento %1 del libro de movimientos no tiene huella: no fue sellado.")
                .arg(pid);
    }
    return {};
}

qint64 Sellar(Sesion& s)
{
    Transaccion t(s);
    QString anterior;
    QVector<QPair<QString, qint64>> huellas;
    qint64 sellados = 0;
    const auto escribir = [&] {
        for (const auto& [huella, pid] : std::as_const(huellas))
            Ejecutar(s, QStringLiteral("UPDATE Movimientos SET Huella = ? WHERE PID = ?"), {huella, pid});
        sellados += huellas.size();
        huellas.clear();
    };
    Recorrer(s, kAntesDelPrimero, [&](const Consulta& c, qint64) {
        const Movimiento m = LeerFila(c);
        anterior = Huella(m, anterior);
        huellas.append({anterior, m.PID});
        if (huellas.size() == kPagina)
            escribir();
        return true;
    });
    escribir();
    t.Confirmar();
    return sellados;
}

QString DetalleCompleto(const Movimiento& m)
{
    QStringList partes;
    if (!m.Detalle.isEmpty())
        partes << m.Detalle;
    if (!m.Autoriza.isEmpty())
        partes << QStringLiteral("Autorizó: ") + m.Autoriza;
    if (!m.Motivo.isEmpty())
        partes << QStringLiteral("Motivo: ") + m.Motivo;
    return partes.join(QStringLiteral(". "));
}

namespace {

// The filter's conditions after "WHERE 1 = 1", their values appended to valores.
QString Condiciones(const Filtro& f, QVariantList& valores)
{
    QString sql;
    // Whole days: from the first day's start to the start of the day after the last.
    if (f.desde.isValid()) {
        sql += QStringLiteral(" AND Momento >= ?");
        valores << f.desde;
    }
    if (f.hasta.isValid()) {
        sql += QStringLiteral(" AND Momento < ?");
        valores << f.hasta.addDays(1);
    }
    if (!f.usuario.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND LOWER(Usuario) = ?");
        valores << f.usuario.trimmed().toLower();
    }
    if (f.operacion) {
        sql += QStringLiteral(" AND Operacion = ?");
        valores << Codigo(*f.operacion);
    }
    return sql;
}

}  // namespace

QString Rechazo(const Filtro& f)
{
    if (f.desde.isValid() && f.hasta.isValid() && f.desde > f.hasta)
        return QStringLiteral("La fecha inicial es posterior a la final");
    return {};
}

Listado Listar(const Sesion& s, const Filtro& f)
{
    const QString error = Rechazo(f);
    if (!error.isEmpty())
        return {error, {}};
    QVariantList valores;
    const QString sql = QString::fromLatin1(kColumnas) + QStringLiteral(" WHERE 1 = 1") + Condiciones(f, valores);
    return {{}, Leer(s, sql + QStringLiteral(" ORDER BY PID"), valores)};
}

QVector<qint64> Claves(const Sesion& s, const Filtro& f, qint64 despues, int n)
{
    QVariantList valores{despues};
    const QString sql = QStringLiteral("SELECT PID FROM Movimientos WHERE PID > ?") + Condiciones(f, valores)
                        + QStringLiteral(" ORDER BY PID");
    return columnas::Claves(s, sql, valores, n);
}

QVector<Movimiento> ListarDespues(const Sesion& s, const Filtro& f, qint64 despues, int n)
{
    QVariantList valores{despues};
    const QString sql = QString::fromLatin1(kColumnas) + QStringLiteral(" WHERE PID > ?") + Condiciones(f, valores)
                        + QStringLiteral(" ORDER BY PID");
    return Leer(s, s.dialecto().Primeros(sql, n), valores);
}

QVector<Movimiento> ListarEntre(const Sesion& s, const Filtro& f, qint64 primera, qint64 ultima)
{
    QVariantList valores{primera, ultima};
    const QString sql = QString::fromLatin1(kColumnas) + QStringLiteral(" WHERE PID >= ? AND PID <= ?")
                        + Condiciones(f, valores) + QStringLiteral(" ORDER BY PID");
    return Leer(s, sql, valores);
}

std::optional<Movimiento> Recepcion(const Sesion& s, qint32 boleto)
{
    const QString sql = QString::fromLatin1(kColumnas)
                        + QStringLiteral(
                            " WHERE Formula = ? AND Desde <= ? AND Hasta >= ? AND Operacion IN (?, ?, ?) "
                            "ORDER BY PID DESC");
    const auto filas = Leer(s, s.dialecto().Primero(sql),
                            {FormulaDe(boleto), boleto, boleto, Codigo(Operacion::Carga),
                             Codigo(Operacion::AperturaStock), Codigo(Operacion::AperturaLibreco)});
    return filas.isEmpty() ? std::nullopt : std::optional<Movimiento>(filas.first());
}

Listado HistoriaBoleto(const Sesion& s, const QString& numero)
{
    const auto leido = cifras::LeerNumero32(numero);
    if (!leido)
        return {QStringLiteral("El número de boleto debe tener solo cifras y no pasar de 2147483647"), {}};
    const qint32 boleto = *leido;
    // The rows of the ticket's form that start at most a booklet before it, then the few longer
    // ones that start further down, each from its own index. Two statements: in one, PostgreSQL
    // would not know the second part is nearly always empty and would plan it for thousands of rows.
    // The second rides with the first, in one message to the server.
    const qint64 corto = esquema::PrimeroCorto(boleto);
    const QString filas = QString::fromLatin1(kColumnas) + QStringLiteral(" WHERE Formula = ? AND Hasta >= ? AND ");
    const QString sqlLargos =
        filas
        + QStringLiteral("Desde < ? AND %1 ORDER BY PID")
              .arg(esquema::RangoLargo(esquema::CantidadDe(QStringLiteral("Desde"), QStringLiteral("Hasta"))));
    const QVariantList valoresLargos{FormulaDe(boleto), boleto, corto};
    Anticipar(s, sqlLargos, valoresLargos);
    QVector<Movimiento> l = Leer(s, filas + QStringLiteral("Desde >= ? AND Desde <= ? ORDER BY PID"),
                                 {FormulaDe(boleto), boleto, corto, boleto});
    const QVector<Movimiento> largos = Leer(s, sqlLargos, valoresLargos);
    if (!largos.isEmpty()) {
        l += largos;
        std::sort(l.begin(), l.end(), [](const Movimiento& a, const Movimiento& b) { return a.PID < b.PID; });
    }
    return {{}, l};
}

}  // namespace libro
