/*
 * Checks the sector reads behind the main window. ContarSectores and CargarBotonSector see only
 * enabled sectors, indexed from 0, and CargarRutasSector lists each route of a sector's services
 * once.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Sectores.h"

#include <QTest>

// What the main window reads: the enabled sectors one by one and the routes of a sector.
class TstRutasSector : public QObject {
    Q_OBJECT

private slots:
    void sectoresHabilitados()
    {
        BASE_DE_PRUEBA(b);
        // With no sectors the count is -1, because it is the last valid index rather than the
        // number of sectors.
        QCOMPARE(sectores::ContarSectores(b.sesion()), -1);
        QVERIFY(!sectores::CargarBotonSector(b.sesion(), 0));

        b.Sql(
            "INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES "
            "(1, 1, 'Retiro', 1, 0), (2, 2, 'Cerrado', 0, 3), (3, 3, 'Liniers', 1, 5)");
        // Two enabled sectors give 1.
        QCOMPARE(sectores::ContarSectores(b.sesion()), 1);
        QSet<qint16> vistos;
        for (qint16 k = 0; k <= 1; ++k) {
            const auto s = sectores::CargarBotonSector(b.sesion(), k);
            QVERIFY(s);
            QCOMPARE(sectores::NombreSector(b.sesion(), s->PID), s->CENTRO);
            vistos << s->PID;
        }
        // Indices 0 and 1 give sectors 1 and 3; the disabled sector 2 never appears.
        QCOMPARE(vistos, (QSet<qint16>{1, 3}));
        // An index past the last one gives no sector.
        QVERIFY(!sectores::CargarBotonSector(b.sesion(), 2));
    }

    void rutasDelSector()
    {
        BASE_DE_PRUEBA(b);
        b.Sql(
            "INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES "
            "(1, 1, 'Retiro', 1, 0), (2, 2, 'Liniers', 1, 0)");
        b.Sql(
            "INSERT INTO Rutas (PID, Ruta) VALUES (7, 'MAR DEL PLATA'), (12, 'R#2 9 DE JULIO'), (1250, 'LARGA'), (3, "
            "'OTRA')");
        // Two services on route 7 give one line; route 3 belongs to the other sector.
        b.Sql(
            "INSERT INTO Servicios (PID, codigo, numero, ruta) VALUES "
            "(1, 1, 1, 12), (2, 1, 2, 7), (3, 1, 3, 7), (4, 1, 4, 1250), (5, 2, 5, 3)");

        // Routes are ordered by key and padded to three digits, with 1250 shown whole; sector 2's
        // route 3 is left out.
        QCOMPARE(sectores::CargarRutasSector(b.sesion(), 1),
                 (QStringList{"007- MAR DEL PLATA", "012- R#2 9 DE JULIO", "1250- LARGA"}));
        QCOMPARE(sectores::CargarRutasSector(b.sesion(), 2), QStringList{"003- OTRA"});
        // A sector with no services gives an empty list.
        QCOMPARE(sectores::CargarRutasSector(b.sesion(), 9), QStringList());
    }
};

PRUEBA_GUILESS_MAIN(TstRutasSector)
#include "tst_rutas_sector.moc"
