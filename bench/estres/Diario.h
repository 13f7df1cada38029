#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The journal of one office of the stress run: a line before each call of a data operation (what
// it is about to do) and a line after it (what came of it), each flushed to the system at once so
// that a process killed at any moment leaves every line it wrote before.
namespace diario {

// One call as the journal holds it.
struct Paso {
    qint64 n = 0;
    QString tipo;        // carga, asigna, desasigna, baja, rinde, corrige, anula, lee
    QStringList datos;   // what identifies it, by tipo (see FilasEsperadas)
    QString resultado;   // hecho, rechazado, error; empty when the process died during the call
    QString motivo;      // why it was refused or failed; for a reversal done, the tickets taken back from stock
    int reintentos = 0;  // attempts repeated after a database error
};

class Escritor {
public:
    explicit Escritor(const QString& ruta);
    bool abierto() const { return f_.isOpen(); }
    void Intento(qint64 n, const QString& tipo, const QStringList& datos);
    void Resultado(qint64 n, const QString& resultado, const QString& motivo, int reintentos);

private:
    void Linea(const QStringList& campos);
    QFile f_;
};

// Every whole line of the journal; a line cut short by a kill is left out.
QVector<Paso> Leer(const QString& ruta);

// One ledger row as an operation leaves it. -1 stands for an empty column; a booklet key the
// office could not know beforehand (a new booklet's) matches any.
struct Fila {
    QString codigo;
    qint64 desde = -1;
    qint64 hasta = -1;
    std::optional<qint64> libreco;
    qint64 serie = -1;
    bool Coincide(const Fila& real) const;
    QString Texto() const;
};

// The ledger rows a call leaves when it is done; reads leave none.
QVector<Fila> FilasEsperadas(const Paso& p);

}  // namespace diario
