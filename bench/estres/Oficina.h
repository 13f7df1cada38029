#pragma once

#include <QString>

// One office of the stress run, in a process of its own: it opens the database config.ini in
// carpeta names, as the program does, and runs a seeded random mix of the data operations,
// writing each call to its journal (diario-<id>.txt in carpeta).
namespace oficina {

struct Opciones {
    QString carpeta;
    int id = 0;
    quint64 semilla = 0;
    qint64 pasos = 300;  // calls of data operations to make
    int ventana = 100;   // deliveries are drawn from the first `ventana` booklets of each form
    bool caida = false;  // the mix of the kill test; "listo" on stdout once connected
};

// What the journal says of a write done, when the link went after it was stored.
inline constexpr auto kGuardadaTrasCorte = "guardada tras el corte";

// The journal's file name and the ledger user of office id.
QString ArchivoDiario(const QString& carpeta, int id);
QString Usuario(int id);
// The level-3 user of the throwaway database who approves the offices' reversals.
QString Supervisor();
QString ClaveSupervisor();

// 0 when every call ran (done, refused or failed after its retries); 2 when the database could not
// be opened; 3 on anything unexpected.
int Ejecutar(const Opciones& o);

}  // namespace oficina
