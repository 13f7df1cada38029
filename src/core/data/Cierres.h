#pragma once

#include <QVariant>
#include <QVector>

#include <optional>

class Sesion;

// What a run that finishes a booklet takes away, kept so that undoing the run can put it back:
// the booklet, its stock row and its links to services, as they stood just before the run.
namespace cierres {

struct Cierre {
    // Librecos: PID, FECHA, HORA, ORIGEN, DESTINO, DESDE, HASTA, FORMULA, NRSERIE, nrointerno, conductor1, conductor2.
    QVariantList libreco;
    // BOLETOS: PID, Desde, formula, Fecha (its last ticket is the booklet's).
    QVariantList stock;
    // ServiciosAsig: PID, FECHA, NroServicio, NroAsignacion (Asignado is the booklet).
    QVector<QVariantList> servicios;

    qint32 pid() const { return libreco.value(0).toInt(); }
    qint64 desde() const { return libreco.value(5).toLongLong(); }
    qint64 hasta() const { return libreco.value(6).toLongLong(); }
    std::optional<qint32> nrSerie() const;
    qint32 stockPid() const { return stock.value(0).toInt(); }
};

// Keeps booklet pid, with stock row stockPid, for the run with key run. Inside the run's transaction.
void Guardar(Sesion& s, qint64 run, qint32 pid, qint32 stockPid);

// What the run with key run took away; nullopt when it finished no booklet, or did so before
// this was kept.
std::optional<Cierre> Leer(const Sesion& s, qint64 run);
// Sends Leer's reads ahead, with the next statement (see Anticipar).
void AnticiparLeer(const Sesion& s, qint64 run);

// Puts the booklet back as it stood, under the keys given (its own, unless another took them
// meanwhile), and forgets what was kept. The caller has checked that nothing stands in the way;
// when the run gave tickets back to stock, that free row (under the kept key) is taken back.
struct Claves {
    qint32 libreco = 0;
    qint32 stock = 0;
    QVector<qint32> servicios;  // one per kept link
};
void Reponer(Sesion& s, qint64 run, const Cierre& c, const Claves& claves, bool stockLibre);

}  // namespace cierres
