#pragma once

#include "data/Librecos.h"
#include "startup/Sesion.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QThread;

// A fresh database with the schema, on the engine this test run is for: LIBRECOS_TEST_MOTOR
// "sqlite" (default, a temporary file) or "postgresql" (the server LIBRECOS_PG names as
// host:port:database:user; its tables are dropped and created again).
class BaseDePrueba {
public:
    BaseDePrueba();
    // False when this run is for PostgreSQL and no server is named; motivo() says why.
    bool lista() const { return static_cast<bool>(sesion_); }
    const QString& motivo() const { return motivo_; }

    Sesion& sesion() { return *sesion_; }
    // A second, independent connection to the same database (another office); with a port, the
    // server is reached through it on loopback (a relay).
    std::unique_ptr<Sesion> OtraSesion(quint16 puerto = 0) const;
    // The configuration and folder the sessions use, for screens that open their own connection.
    const ConfigConexion& config() const { return config_; }
    QString carpeta() const { return dir_.path(); }
    static bool EsPostgres();
    // The server LIBRECOS_PG names, with the link LIBRECOS_PG_SSL and LIBRECOS_PG_SSL_CA give (the
    // config.ini keys ssl and ssl_ca); nullopt when it names none.
    static std::optional<ConfigConexion> ServidorPostgres();

    // Runs a statement of the test's own fixture; fails the test on error.
    void Sql(const QString& sql, const QVariantList& valores = {});

    // Lets a fixture set ledger rows by hand: the engine's refusal to change or remove them goes.
    void LibroEditable();

private:
    // Makes the second test database (LIBRECOS_PG_SEGUNDA) the first time it is needed.
    bool CrearSegunda() const;

    QTemporaryDir dir_;
    ConfigConexion config_;
    std::unique_ptr<Sesion> sesion_;
    QString motivo_;
};

// Another office working at the same moment: trabajo runs in a thread of its own, on its own
// connection to the fixture's database. Esperar() waits for it and returns the error it met.
class OtraOficina {
public:
    OtraOficina(const BaseDePrueba& b, std::function<void(Sesion&)> trabajo);
    ~OtraOficina();
    OtraOficina(const OtraOficina&) = delete;
    OtraOficina& operator=(const OtraOficina&) = delete;
    QString Esperar();

private:
    QThread* hilo_;
    QString error_;
};

// The trip the data tests hand booklets to: service 17, 08:30 Norte to Sur, form 12.
librecos::DatosAsignacion ViajeDePrueba(const QDate& fecha, qint32 nrSerie = 9000077);

// Stock row 7 free (12000101-12000150); stock row 8 (12000151-12000200) is booklet 3, serial
// 9000042, handed to service 17 on viaje.
void LibrecoTresDePrueba(BaseDePrueba& b, const QDate& viaje);

// Settles a run the way the settlement screen hands it over, from the booklet whose first
// unsettled ticket is nro; fails the test when it is not stored.
void Rendir(Sesion& s, const QString& codigo, qint32 nro, int cantidad = 0, bool desasignar = false);

// Opens the fixture b, or skips the test where this engine is not available here.
#define BASE_DE_PRUEBA(b)                   \
    BaseDePrueba b;                         \
    if (!b.lista()) {                       \
        if (b.motivo().startsWith("skip:")) \
            QSKIP(qPrintable(b.motivo()));  \
        QFAIL(qPrintable(b.motivo()));      \
    }
