#include "Prueba.h"
#include "data/Fechas.h"

#include <QDateTime>
#include <QTest>

// The travel-date box: what Enter makes of the typed text, and the sector's past-days limit.
class TstFechas : public QObject {
    Q_OBJECT

private slots:
    void expandirYLeer_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("expandido");
        QTest::addColumn<QDate>("fecha");  // invalid: "Formato incorrecto"

        QTest::newRow("ddmm takes the year given") << "0512"
                                                   << "05/12/2031" << QDate(2031, 12, 5);
        QTest::newRow("ddmmyy") << "051226"
                                << "05/12/2026" << QDate(2026, 12, 5);
        QTest::newRow("ddmmyyyy") << "05122026"
                                  << "05/12/2026" << QDate(2026, 12, 5);
        QTest::newRow("eight characters with slashes are cut as digits") << "05/12/26"
                                                                         << "05//1/2/26" << QDate();
        QTest::newRow("other lengths stay as typed") << "5/12/2026"
                                                     << "5/12/2026" << QDate(2026, 12, 5);
        QTest::newRow("full form") << "05/12/2026"
                                   << "05/12/2026" << QDate(2026, 12, 5);
        QTest::newRow("no such day") << "31022026"
                                     << "31/02/2026" << QDate();
        QTest::newRow("month 13") << "0113"
                                  << "01/13/2031" << QDate();
        QTest::newRow("letters") << "abcd"
                                 << "ab/cd/2031" << QDate();
        QTest::newRow("quote") << "05'12"
                               << "05'12" << QDate();
        QTest::newRow("empty") << ""
                               << "" << QDate();
        QTest::newRow("two-digit year in full form") << "5/12/26"
                                                     << "5/12/26" << QDate();
        QTest::newRow("huge number") << "999999999999"
                                     << "999999999999" << QDate();
    }
    void expandirYLeer()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, expandido);
        QFETCH(QDate, fecha);
        QCOMPARE(fechas::ExpandirFecha(tecleado, 2031), expandido);
        QCOMPARE(fechas::LeerFecha(expandido), fecha);
    }

    void fechaMinima_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QDate>("minima");
        const QDate hoy(2026, 3, 2);
        QTest::newRow("no past days") << 0 << hoy;
        QTest::newRow("three days back crosses the month") << 3 << QDate(2026, 2, 27);
        QTest::newRow("negative counts as none") << -4 << hoy;
    }
    void fechaMinima()
    {
        QFETCH(int, dias);
        QFETCH(QDate, minima);
        QCOMPARE(fechas::FechaMinima(QDate(2026, 3, 2), static_cast<qint16>(dias)), minima);
    }

    // The zone read once gives every local time the zone of the machine gave; a TZ set is kept.
    void zonaLeidaUnaVez()
    {
        const QByteArray antes = qgetenv("TZ");
        const QDateTime momento(QDate(2026, 3, 16), QTime(18, 0));
        const qint64 segundos = momento.toSecsSinceEpoch();
        qunsetenv("TZ");
        fechas::ZonaLeidaUnaVez();
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        QCOMPARE(QDateTime(QDate(2026, 3, 16), QTime(18, 0)).toSecsSinceEpoch(), segundos);
        qputenv("TZ", "UTC");
        fechas::ZonaLeidaUnaVez();
        QCOMPARE(qgetenv("TZ"), QByteArray("UTC"));
        if (antes.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", antes);
    }
};

PRUEBA_GUILESS_MAIN(TstFechas)
#include "tst_fechas.moc"
