/*
 * Fills a newly created schema with years of generated history for benchmarking. Generar prepares
 * the engine, creates the schema and writes the catalogue through the data operations. It then
 * opens one transaction and hands it to an Escritor, which walks the days from the day before the
 * start up to hoy: it tops up stock, assigns one booklet per service and settles earlier trips in
 * runs, writing a chained ledger row for each step. Rows reach each table through its own Lote,
 * which packs many rows into one INSERT and is flushed at the end. The daily totals are then
 * rebuilt from the runs in a second transaction.
 */
#include "Generador.h"

#include "data/Formularios.h"
#include "data/Libro.h"
#include "data/Rutas.h"
#include "data/Sectores.h"
#include "data/Servicios.h"
#include "data/Stock.h"
#include "data/TotalesVentas.h"
#include "data/Usuarios.h"
#include "database/Esquema.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

#include <deque>
#include <random>

namespace generador {

namespace {

// Booklets of one form: serials 1 to 999950 in booklets of 50.
constexpr qint64 kLibrecosPorFormula = 19999;
// Forms are numbered from here; each further kLibrecosPorFormula booklets move to the next form,
// and Catalogo registers its forms from this number on.
constexpr int kPrimeraFormula = 100;
// Services are spread over the routes by j % kRutas, and each route's sector is ruta % kSectores +
// 1.
constexpr int kRutas = 10;
constexpr int kSectores = 3;
// Rows sent per statement, and rows written before each commit.
constexpr int kFilasPorSentencia = 400;
// Contar adds kFilasPorSentencia for each full statement sent, so a commit falls due after 500 of
// them, checked at the end of a day.
constexpr qint64 kFilasPorTransaccion = 200000;

// One table's rows sent many to a statement through two prepared statements: the full batch and
// the remainder.
class Lote {
public:
    // The full-batch statement is prepared once, here; Preparar throws ErrorBD if it does not
    // prepare, so a bad table or column name fails at construction.
    Lote(Sesion& s, const QString& tabla, const QStringList& columnas) : s_(s), tabla_(tabla), columnas_(columnas)
    {
        completa_ = Preparar(kFilasPorSentencia);
    }

    // Returns true when a batch went to the database.
    bool Agregar(const QVariantList& fila)
    {
        // valores_ is flat, one value per column per row, bound by position, so each fila must
        // carry exactly columnas_.size() values. With 7 columns a batch is sent when 2800 values
        // are pending.
        valores_ += fila;
        if (valores_.size() < columnas_.size() * kFilasPorSentencia)
            return false;
        Enviar(completa_);
        return true;
    }

    void Vaciar()
    {
        // With nothing pending no statement runs. Otherwise a statement is prepared for exactly
        // the rows left: for example, 1000 rows sent as 400 + 400 leave 200 here.
        if (valores_.isEmpty())
            return;
        QSqlQuery resto = Preparar(int(valores_.size() / columnas_.size()));
        Enviar(resto);
    }

    // Rows this Lote has sent so far.
    qint64 filas = 0;

private:
    // Builds "INSERT INTO t (a,b,c) VALUES (?,?,?),(?,?,?)…" with one placeholder group per row; 3
    // columns and 2 rows give two groups of three.
    QSqlQuery Preparar(int filas)
    {
        const QString fila = QLatin1Char('(')
                             + QStringList(columnas_.size(), QStringLiteral("?")).join(QLatin1Char(','))
                             + QLatin1Char(')');
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(tabla_, columnas_.join(QLatin1Char(',')))
                            + QStringList(filas, fila).join(QLatin1Char(','));
        QSqlQuery q(s_.db());
        if (!q.prepare(sql))
            throw ErrorBD(q.lastError().text());
        return q;
    }

    // On success the rows sent are added to filas and the buffer is cleared. On failure it throws
    // with the table's name, and the values stay pending.
    void Enviar(QSqlQuery& q)
    {
        for (qsizetype i = 0; i < valores_.size(); ++i)
            q.bindValue(int(i), valores_[i]);
        if (!q.exec())
            throw ErrorBD(tabla_ + QStringLiteral(": ") + q.lastError().text());
        filas += valores_.size() / columnas_.size();
        valores_.clear();
    }

    Sesion& s_;
    QString tabla_;
    QStringList columnas_;
    QSqlQuery completa_;
    QVariantList valores_;
};

// A null value carrying the int type, used for empty integer columns.
QVariant Nulo()
{
    return QVariant(QMetaType::fromType<int>());
}
QVariant Opcional(const std::optional<qint32>& n)
{
    return n ? QVariant(*n) : Nulo();
}

// A service as Catalogo registered it; numero is the number AgregarServicio returned.
struct Servicio {
    qint16 numero = 0;
    QString hora;
    QString origen;
    QString destino;
};

// A booklet of stock, from its delivery to its end.
struct Libreco {
    qint64 n = 0;  // booklets since the first, which fixes form and serials
    qint32 stockPid = 0;
    QDate cargado;
    qint32 pid = 0;  // Librecos.PID once assigned
    qint32 asignacion = 0;
    qint32 nrSerie = 0;
    // Points into Escritor::servicios_, so that vector must not change while booklets are held.
    const Servicio* servicio = nullptr;
    QDate asignado;
    QDate viaje;
    qint32 primero = 0;  // first unsettled ticket
    // For n = 20000: 100 + 20000 / 19999 = 101.
    qint32 formula() const { return kPrimeraFormula + static_cast<qint32>(n / kLibrecosPorFormula); }
    qint32 desde() const
    {
        // Form times one million, plus the booklet's offset within its form. For n = 20000 the
        // offset is 1, so desde = 101000000 + BoletosPorLibreco + 1.
        return formula() * 1000000 + static_cast<qint32>(n % kLibrecosPorFormula) * stock::BoletosPorLibreco + 1;
    }
    qint32 hasta() const { return desde() + stock::BoletosPorLibreco - 1; }
};

// Holds all generator state: the engine seeded from Tamano, one Lote per table, and the queues
// stock_ (loaded, unassigned), abiertos_ (assigned, awaiting settlement) and pendientes_ (overdue,
// left assigned). It also collects libres_, the BOLETOS rows held until Finales sorts and writes
// them.
class Escritor {
public:
    Escritor(Sesion& s, const Tamano& t)
        : s_(s),
          t_(t),
          azar_(t.semilla),
          boletos_(s, QStringLiteral("BOLETOS"),
                   {"PID", "Desde", "Hasta", "formula", "Asignado", "Fecha", "NroLibreco"}),
          librecos_(s, QStringLiteral("Librecos"),
                    {"PID", "FECHA", "HORA", "ORIGEN", "DESTINO", "DESDE", "HASTA", "FORMULA", "NRSERIE", "nrointerno",
                     "conductor1", "conductor2"}),
          asig_(s, QStringLiteral("ServiciosAsig"), {"PID", "FECHA", "NroServicio", "Asignado", "NroAsignacion"}),
          datos_(s, QStringLiteral("DatosLibrecos"),
                 {"Pid", "Fecha", "Hora", "Origen", "Destino", "FORMULA", "NroInterno", "conductor1", "conductor2",
                  "NrSerie"}),
          runs_(s, QStringLiteral("BoletosUtilizados"),
                {"PID", "Numero", "NroBoleto", "Codigo", "Cantidad", "fechacarga"}),
          libro_(s, QStringLiteral("Movimientos"),
                 {"PID", "Momento", "Usuario", "Sector", "Operacion", "Formula", "Desde", "Hasta", "Libreco", "NrSerie",
                  "Servicio", "FechaViaje", "Detalle", "Huella"})
    {
        // Ledger keys continue after the rows esquema::Crear wrote.
        proximoMovimiento_ = s.ProximoPid(QStringLiteral("Movimientos"));
        // The chain goes on from the rows the schema's creation wrote.
        huella_ = Escalar(s, QStringLiteral("SELECT Huella FROM Movimientos WHERE PID = ?"), {proximoMovimiento_ - 1})
                      .value_or(QVariant())
                      .toString();
    }

    // Must be called before Escribir; booklets keep pointers into this copy.
    void Servicios(const QVector<Servicio>& l) { servicios_ = l; }

    Resumen Escribir()
    {
        // The loop starts a day before inicio because each day assigns the next day's trips, so
        // dias + 2 days of booklets are assigned in all.
        const QDate inicio = t_.hoy.addDays(-t_.dias);
        // A few hundred booklets of the last two months are left unsettled, half of them after one run.
        const QDate vencidosDesde = t_.hoy.addDays(-61);
        // About 200 overdue booklets among the 60 × servicios trips of the window; with 300
        // services p ≈ 0.011.
        std::bernoulli_distribution vencido(200.0 / (60.0 * t_.servicios));
        for (QDate dia = inicio.addDays(-1); dia <= t_.hoy; dia = dia.addDays(1)) {
            // When fewer than two days' worth of booklets remain, seven days' worth are loaded:
            // with 300 services, 2100 booklets whenever stock falls below 600. This keeps at least
            // servicios booklets in stock for Asignar.
            if (stock_.size() < size_t(2 * t_.servicios))
                Cargar(dia, 7 * t_.servicios);
            if (dia < t_.hoy.addDays(1))
                Asignar(dia, dia.addDays(1));
            // The booklets of yesterday's trips are settled today, save the overdue ones.
            segundo_ = 14 * 3600;
            // abiertos_ is in trip order, because each day appends the next day's trips; the loop
            // stops at the first trip dated today or later.
            while (!abiertos_.empty() && abiertos_.front().viaje < dia) {
                Libreco l = abiertos_.front();
                abiertos_.pop_front();
                // An overdue booklet may get one V run of 1 to 20 tickets. It is then kept in
                // pendientes_ and never settled further.
                if (l.viaje >= vencidosDesde && vencido(azar_)) {
                    if (Azar(2) == 0)
                        Run(l, dia, QStringLiteral("V"), 1 + Azar(20), false);
                    pendientes_.push_back(l);
                } else {
                    Rendir(l, dia);
                }
            }
            // Checked once a day, so a transaction can pass kFilasPorTransaccion by up to one
            // day's rows.
            Confirmar(false);
        }
        // Finales flushes every Lote; the last commit opens no new transaction.
        Finales();
        Confirmar(true);
        return resumen_;
    }

private:
    // Uniform over 0 to n − 1; n must be at least 1.
    int Azar(int n) { return std::uniform_int_distribution<int>(0, n - 1)(azar_); }

    // For example, 8 * 3600 + 5 seconds gives "… 08:00:05". QTime wraps past midnight.
    QString Momento(const QDate& dia, int segundos) const
    {
        return dia.toString(QStringLiteral("yyyy-MM-dd "))
               + QTime(0, 0).addSecs(segundos).toString(QStringLiteral("HH:mm:ss"));
    }

    // The new digest is chained on the previous one and stored in the row. Rows are queued in PID
    // order, so the chain follows the key order.
    void Anotar(libro::Operacion op, const QString& momento, libro::Movimiento m)
    {
        // Sealed as the program seals its own rows.
        m.PID = proximoMovimiento_++;
        m.Momento = QDateTime::fromString(momento, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        m.Usuario = QString::fromLatin1(Usuario);
        m.Sector = QStringLiteral("CENTRAL");
        m.Codigo = libro::Codigo(op);
        huella_ = libro::Huella(m, huella_);
        // A missing trip date is bound as a null typed as a date.
        Contar(libro_.Agregar({m.PID, momento, m.Usuario, m.Sector, m.Codigo, Opcional(m.Formula), Opcional(m.Desde),
                               Opcional(m.Hasta), Opcional(m.Libreco), Opcional(m.NrSerie), Opcional(m.Servicio),
                               m.FechaViaje.isValid() ? QVariant(m.FechaViaje) : QVariant(QMetaType::fromType<QDate>()),
                               m.Detalle, huella_}));
        ++resumen_.movimientos;
    }

    // Needs an assigned booklet: l.servicio must be set.
    libro::Movimiento DelLibreco(const Libreco& l, qint64 desde, qint64 hasta) const
    {
        libro::Movimiento m = libro::Boletos(desde, hasta);
        m.Libreco = l.pid;
        m.NrSerie = l.nrSerie;
        m.Servicio = l.servicio->numero;
        m.FechaViaje = l.viaje;
        return m;
    }

    // A delivery cut into booklets, each range stored with its own ledger row.
    void Cargar(const QDate& dia, int cantidad)
    {
        for (int i = 0; i < cantidad; ++i) {
            Libreco l;
            l.n = proximoLibreco_++;
            l.stockPid = ++proximoStock_;
            l.cargado = dia;
            libro::Movimiento m = libro::Boletos(l.desde(), l.hasta());
            m.Detalle = QStringLiteral("Formulario ") + QString::number(l.formula());
            Anotar(libro::Operacion::Carga, Momento(dia, 8 * 3600 + i), m);
            stock_.push_back(l);
        }
    }

    // Takes one booklet per service from the front of stock. The booklet gets its Librecos key and
    // assignment key, and its trip is set to viaje.
    void Asignar(const QDate& dia, const QDate& viaje)
    {
        for (int j = 0; j < servicios_.size(); ++j) {
            Libreco l = stock_.front();
            stock_.pop_front();
            l.pid = ++proximoPidLibreco_;
            l.asignacion = ++proximaAsignacion_;
            // 90000000 plus n modulo ten million: n = 12345678 gives 92345678.
            l.nrSerie = 90000000 + static_cast<qint32>(l.n % 10000000);
            l.servicio = &servicios_[j];
            l.asignado = dia;
            l.viaje = viaje;
            l.primero = l.desde();
            libro::Movimiento m = DelLibreco(l, l.desde(), l.hasta());
            m.Detalle =
                l.servicio->hora + QLatin1Char(' ') + l.servicio->origen + QStringLiteral(" - ") + l.servicio->destino;
            // Stamped from 10:00, two seconds per service.
            Anotar(libro::Operacion::Asignacion, Momento(dia, 10 * 3600 + 2 * j), m);
            abiertos_.push_back(l);
        }
    }

    // One settled run: its settlement row, the run and its ledger rows. A finishing run ends the
    // booklet: the rest goes back to free stock ("N" always returns it).
    void Run(Libreco& l, const QDate& dia, const QString& codigo, int cantidad, bool finaliza)
    {
        // An "N" run sells nothing: cantidad becomes 0 and primero does not move, so its ledger
        // row covers nro to hasta.
        const bool noVendido = codigo == QLatin1String("N");
        if (noVendido)
            cantidad = 0;
        const qint32 nro = l.primero;
        const qint64 siguiente = qint64(nro) + cantidad;
        const qint64 dato = ++proximoDato_;
        const int k = l.servicio->numero;
        // Vehicle 100 + (k × 7 + trip day) % 400, so 100 to 499: k = 3 on day 15 gives 136. Only
        // every fifth service gets a second driver.
        Contar(datos_.Agregar({dato, l.viaje, l.servicio->hora, l.servicio->origen, l.servicio->destino,
                               QString::number(l.formula()), 100 + (k * 7 + l.viaje.day()) % 400, 1000 + (k * 13) % 900,
                               k % 5 == 0 ? QVariant(2000 + k) : Nulo(), l.nrSerie}));
        // The run row points at the DatosLibrecos row just queued and at the first ticket of the
        // run.
        Contar(runs_.Agregar({++proximoRun_, dato, nro, codigo, cantidad, dia}));
        ++resumen_.runs;
        const QString momento = Momento(dia, segundo_);
        segundo_ += 2;
        if (noVendido) {
            libro::Movimiento m = DelLibreco(l, nro, l.hasta());
            m.Detalle = QStringLiteral("Vuelven al stock");
            Anotar(libro::Operacion::RendicionN, momento, m);
        } else {
            libro::Movimiento m = DelLibreco(l, nro, siguiente - 1);
            m.Detalle = QString::number(cantidad) + QStringLiteral(" boletos");
            Anotar(codigo == QLatin1String("V") ? libro::Operacion::RendicionV : libro::Operacion::RendicionA, momento,
                   m);
            if (finaliza) {
                libro::Movimiento c = DelLibreco(l, siguiente, l.hasta());
                // The wording depends on whether libro::Boletos set Desde for the range from
                // siguiente to hasta.
                c.Detalle = c.Desde ? QStringLiteral("Vuelven al stock") : QStringLiteral("Sin boletos sobrantes");
                Anotar(libro::Operacion::Cierre, momento, c);
            }
            l.primero = static_cast<qint32>(siguiente);
        }
        // A finishing run that leaves tickets queues them as a free BOLETOS row from primero to
        // hasta. Selling 30 of a booklet whose first ticket is d frees d + 30 to hasta; selling
        // all of it leaves primero past hasta, and no row.
        if (finaliza && l.primero <= l.hasta())
            libres_.append({l.stockPid, l.primero, l.hasta(), QString::number(l.formula()), 0, l.cargado, 0});
    }

    // The booklet's runs: mostly sold, now and then a voided ticket or two; one in ten returns its
    // rest unsold. About three runs a booklet.
    void Rendir(Libreco& l, const QDate& dia)
    {
        // One booklet in ten sells 10 to 45 tickets in 1 to 3 runs, then an "N" run returns the
        // rest. The others sell the whole booklet in 2 to 4 runs, and the last run finishes it.
        const bool sobrante = Azar(10) == 0;
        const int vendidos = sobrante ? 10 + Azar(36) : stock::BoletosPorLibreco;
        const int partes = sobrante ? 1 + Azar(3) : 2 + Azar(3);
        // Cut points between 1 and vendidos - 1, sorted, give partes runs of at least one ticket.
        QVector<int> cortes;
        // partes − 1 distinct cuts are drawn from 1 to vendidos − 1; vendidos is at least 10, so
        // four runs always fit. With vendidos 40 and cuts {12, 27} the runs sell 12, 15 and 13.
        while (cortes.size() < partes - 1) {
            const int c = 1 + Azar(vendidos - 1);
            if (!cortes.contains(c))
                cortes.append(c);
        }
        std::sort(cortes.begin(), cortes.end());
        cortes.append(vendidos);
        int previo = 0;
        for (int i = 0; i < cortes.size(); ++i) {
            // With a remainder the "N" run closes the booklet instead. Each run is "A" with odds 1
            // in 25.
            const bool ultimo = !sobrante && i + 1 == cortes.size();
            Run(l, dia, Azar(25) == 0 ? QStringLiteral("A") : QStringLiteral("V"), cortes[i] - previo, ultimo);
            previo = cortes[i];
        }
        if (sobrante)
            Run(l, dia, QStringLiteral("N"), 0, true);
        ++resumen_.librecos;
    }

    // What is left in the tables now: free stock, and the booklets still assigned with their link
    // to the service and their stock row.
    void Finales()
    {
        // Overdue booklets come first, then those whose trips are not yet settled; all stay
        // assigned.
        std::deque<Libreco> abiertos = pendientes_;
        abiertos.insert(abiertos.end(), abiertos_.begin(), abiertos_.end());
        for (const Libreco& l : stock_)
            libres_.append({l.stockPid, l.desde(), l.hasta(), QString::number(l.formula()), 0, l.cargado, Nulo()});
        for (const Libreco& l : abiertos) {
            // Assigned booklets keep their whole range in BOLETOS, marked 1 and linked to the
            // booklet's key. Their Librecos row starts at primero, so a partly run booklet shows
            // only its rest.
            libres_.append({l.stockPid, l.desde(), l.hasta(), QString::number(l.formula()), 1, l.cargado, l.pid});
            Contar(librecos_.Agregar({l.pid, l.asignado, l.servicio->hora, l.servicio->origen, l.servicio->destino,
                                      l.primero, l.hasta(), l.formula(), l.nrSerie, Nulo(), Nulo(), Nulo()}));
            Contar(asig_.Agregar({l.asignacion, l.viaje, l.servicio->numero, l.pid, l.stockPid}));
        }
        // Free ranges from runs were queued as they happened, so all rows are sorted by stock key
        // before insertion.
        std::sort(libres_.begin(), libres_.end(),
                  [](const QVariantList& a, const QVariantList& b) { return a[0].toInt() < b[0].toInt(); });
        for (const QVariantList& f : libres_) {
            Contar(boletos_.Agregar(f));
            if (f[4].toInt() == 0)
                ++resumen_.rangosLibres;
        }
        resumen_.abiertos = qint64(abiertos.size());
        for (Lote* l : {&boletos_, &librecos_, &asig_, &datos_, &runs_, &libro_})
            l->Vaciar();
    }

    // Each full statement counts as kFilasPorSentencia rows, whatever its table. Remainders sent
    // by Vaciar are not counted; only the final commit follows them.
    void Contar(bool enviado)
    {
        if (enviado)
            enTransaccion_ += kFilasPorSentencia;
    }

    // Between days it commits and reopens only past the threshold; the final call only commits.
    // Either failure throws ErrorBD.
    void Confirmar(bool final)
    {
        if (!final && enTransaccion_ < kFilasPorTransaccion)
            return;
        if (!s_.db().commit() || (!final && !s_.db().transaction()))
            throw ErrorBD(s_.db().lastError().text());
        enTransaccion_ = 0;
    }

    Sesion& s_;
    Tamano t_;
    std::mt19937 azar_;
    Lote boletos_, librecos_, asig_, datos_, runs_, libro_;
    QVector<Servicio> servicios_;
    std::deque<Libreco> stock_, abiertos_, pendientes_;
    QVector<QVariantList> libres_;
    qint64 proximoLibreco_ = 0, proximoMovimiento_ = 1, proximoDato_ = 0, proximoRun_ = 0;
    QString huella_;  // the digest of the last ledger row written
    // Pre-incremented, so the first keys are 1.
    qint32 proximoStock_ = 0, proximoPidLibreco_ = 0, proximaAsignacion_ = 0;
    qint64 enTransaccion_ = 0;
    int segundo_ = 0;
    Resumen resumen_;
};

// Index 0 is every service's origin; route r goes to index 1 + r, so there are kRutas
// destinations.
const char* const kLugares[] = {"RETIRO", "LA PLATA",     "MAR DEL PLATA", "ROSARIO", "CORDOBA", "MENDOZA",
                                "TANDIL", "BAHIA BLANCA", "SANTA FE",      "PARANA",  "NEUQUEN"};

// The catalogue through the data operations: the user, sectors, routes, forms and services.
QVector<Servicio> Catalogo(Sesion& s, const Tamano& t)
{
    UsuarioReg u;
    u.Nusuario = QString::fromLatin1(Usuario);
    u.Contra = QString::fromLatin1(Clave);
    u.Nombre = QStringLiteral("Banco de pruebas");
    u.Nivel = 1;
    usuarios::AgregarUsuario(s, u);
    for (int i = 0; i < kSectores; ++i)
        sectores::AgregarSector(s, QStringLiteral("SECTOR %1").arg(i + 1), 1, 1);
    // One booklet per service for each of dias + 2 days, plus 14 days' worth for stock. 3650 days
    // of 300 services give 1099800 booklets: 54 full forms, so 55 forms.
    const qint64 librecos = qint64(t.dias + 2) * t.servicios + 14 * t.servicios;
    const int formulas = int(librecos / kLibrecosPorFormula) + 1;
    for (int f = 0; f < formulas; ++f)
        formularios::AgregarFormulario(s, QString::number(kPrimeraFormula + f), QStringLiteral("Tarifa %1").arg(f + 1),
                                       1);
    QVector<Servicio> l;
    for (int r = 0; r < kRutas; ++r)
        rutas::AgregarRuta(s, QStringLiteral("RUTA %1").arg(r + 1));
    for (int j = 0; j < t.servicios; ++j) {
        const int ruta = j % kRutas;
        Servicio v;
        // 05:00 plus 3 minutes per service, wrapping after 18 hours: j = 7 gives 05:21, and j =
        // 360 gives 05:00 again.
        v.hora = QTime(5, 0).addSecs(60 * ((j * 3) % (18 * 60))).toString(QStringLiteral("HH:mm"));
        v.origen = QString::fromLatin1(kLugares[0]);
        v.destino = QString::fromLatin1(kLugares[1 + ruta]);
        v.numero = servicios::AgregarServicio(s, qint16(ruta % kSectores + 1), v.hora, v.origen, v.destino,
                                              QString::number(kPrimeraFormula), qint16(ruta + 1));
        l.append(v);
    }
    return l;
}

}  // namespace

// The session's user and sector are set before the catalogue is written through the data
// operations. The transaction must be open before Escritor runs, since Confirmar commits it and
// opens a new one.
Resumen Generar(Sesion& s, const Tamano& t)
{
    QElapsedTimer reloj;
    reloj.start();
    if (s.dialecto().motor() == Dialecto::Motor::PostgreSQL) {
        Ejecutar(s, QStringLiteral("SET client_min_messages TO WARNING"));
        for (const QString& tabla : esquema::Tablas())
            Ejecutar(s, QStringLiteral("DROP TABLE IF EXISTS ") + tabla);
    } else {
        // Only while loading: the file is thrown away if the load does not finish.
        Ejecutar(s, QStringLiteral("PRAGMA synchronous=OFF"));
    }
    esquema::Crear(s);
    s.estado.UsuarioActual = QString::fromLatin1(Usuario);
    s.estado.SectorActual = QStringLiteral("CENTRAL");
    const QVector<Servicio> servicios = Catalogo(s, t);
    if (!s.db().transaction())
        throw ErrorBD(s.db().lastError().text());
    Escritor e(s, t);
    e.Servicios(servicios);
    Resumen r = e.Escribir();
    // The daily totals as the settlements would have kept them, from the runs just written.
    if (!s.db().transaction())
        throw ErrorBD(s.db().lastError().text());
    totales::Reconstruir(s);
    if (!s.db().commit())
        throw ErrorBD(s.db().lastError().text());
    // Restores the engine's normal state after the load.
    if (s.dialecto().motor() == Dialecto::Motor::PostgreSQL)
        Ejecutar(s, QStringLiteral("VACUUM ANALYZE"));  // as the server's own vacuum would have done over the years
    else
        Ejecutar(s, QStringLiteral("PRAGMA synchronous=FULL"));
    r.milisegundos = reloj.elapsed();
    return r;
}

}  // namespace generador
