#pragma once

#include <QString>
#include <QStringList>

class Dialecto;
class Sesion;

// The tables and their versions. Version 1 is the eleven tables of the offices' first database;
// each later version is a step on top of the one before, and a new database takes every step.
namespace esquema {

// Version 2 adds the movement ledger and the table that records the version; version 3 the
// indexes that keep the screens quick over years of history; version 4 finishes the booklets that
// earlier versions could leave assigned with no ticket; version 5 keeps what undoing a settlement
// needs; version 6 seals the ledger: a chained digest on every row, and no row changed or removed;
// version 7 keeps the daily sales totals and indexes apart the ranges longer than a booklet;
// version 8 indexes the assignments by service and the ledger by operation and by user; version 9
// indexes the assignments by travel date with their booklets, for the alarm; version 10 indexes
// the stock rows by booklet with their keys, for the settlement.
constexpr int VersionActual = 10;

// CREATE TABLE and CREATE INDEX statements of the eleven tables of version 1 for one engine.
QStringList Sentencias(const Dialecto& dialecto);

// The DDL of the step that takes a database from version - 1 to version (2 .. VersionActual).
QStringList SentenciasVersion(const Dialecto& dialecto, int version);

// Creates the current version in one transaction; the administration tool's "init".
void Crear(Sesion& sesion);

// Names of every table of the current version, in creation order.
QStringList Tablas();

// The functions the current version creates on PostgreSQL (each without arguments); they belong
// to the tables' owner as the tables do.
QStringList FuncionesDelServidor();

// 0 when the database holds none of the tables, 1 for the eleven tables without a recorded
// version, otherwise the version recorded.
int LeerVersion(const Sesion& sesion);

// Ajena: a database of the current version holding objects the program does not create, or lacking some.
enum class EstadoVersion { Vigente, Antigua, Nueva, SinTablas, Ajena };

struct Comprobacion {
    EstadoVersion estado = EstadoVersion::Vigente;
    int version = VersionActual;
    QString mensaje;  // what to tell the user; empty when the version is the current one
    bool usable() const { return estado == EstadoVersion::Vigente; }
};

// Whether this program can work on the database's version, and what to do when not. The log-in
// checks the database's shape too (forma::ComprobarBase).
Comprobacion ComprobarVersion(const Sesion& sesion);
// The same for a version already read.
Comprobacion ComprobarVersion(int version);

// The ticket count of a range given by the expressions of its bounds, widened first: the
// difference of two 32-bit numbers may not fit in 32 bits.
QString CantidadDe(const QString& desde, const QString& hasta);

// Whether a range of `cantidad` tickets is longer than a booklet. Nearly every range is a booklet or
// part of one, so those holding a number start at most a booklet before it; the version 7 indexes
// hold only the longer ones, and a query is answered from them when it repeats this condition as
// it stands.
QString RangoLargo(const QString& cantidad);
// The lowest first number of a range that holds `boleto` and is no longer than a booklet.
qint64 PrimeroCorto(qint64 boleto);

// The first BoletosUtilizados key the ledger accounts for: the runs recorded before the ledger
// began are outside its balance.
qint64 PrimerRunContado(const Sesion& sesion);
// Sends PrimerRunContado's read ahead, with the next statement (see Anticipar).
void AnticiparPrimerRunContado(const Sesion& sesion);

struct Actualizacion {
    enum class Resultado { Actualizada, YaVigente, Rechazada };
    Resultado resultado = Resultado::Rechazada;
    QString mensaje;
};

// Takes a database of an older version to the current one in one transaction, one version after
// another. Taking version 1 to 2 records as the ledger's opening balance every free stock range
// and every open booklet.
Actualizacion Actualizar(Sesion& sesion);

}  // namespace esquema
