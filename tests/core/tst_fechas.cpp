/*
 * Data-driven QtTest cases check the date helpers in fechas and the column readers in columnas
 * against Qt's own conversions. Each _data slot builds a table whose rows the matching slot
 * fetches with QFETCH and compares, so adding a case means adding one row. expandirYLeer chains
 * ExpandirFecha into LeerFecha, so every row fixes both the expanded text and the date read from
 * it. zonaLeidaUnaVez changes the process's TZ variable and puts back whatever it found there
 * before returning.
 */
#include "Prueba.h"
#include "data/Columnas.h"
#include "data/Fechas.h"
#include "startup/Sesion.h"

#include <QDateTime>
#include <QTest>

// The travel-date box: what Enter makes of the typed text, and the sector's past-days limit.
class TstFechas : public QObject {
    Q_OBJECT

private slots:
    void expandirYLeer_data()
    {
        // Each row holds the typed text, what ExpandirFecha makes of it when given 2031 as the
        // year, and the date LeerFecha reads from that expansion.
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("expandido");
        QTest::addColumn<QDate>("fecha");  // invalid: "Formato incorrecto"

        // Four characters are read as ddmm and the year passed in is appended: "0512" with 2031
        // gives "05/12/2031".
        QTest::newRow("ddmm takes the year given") << "0512"
                                                   << "05/12/2031" << QDate(2031, 12, 5);
        // Six characters take their last two as the year, "26" becoming 2026.
        QTest::newRow("ddmmyy") << "051226"
                                << "05/12/2026" << QDate(2026, 12, 5);
        QTest::newRow("ddmmyyyy") << "05122026"
                                  << "05/12/2026" << QDate(2026, 12, 5);
        // Eight characters are cut 2-2-4 by position whatever they hold, so "05/12/26" becomes
        // "05", "/1" and "2/26", which no longer reads as a date.
        QTest::newRow("eight characters with slashes are cut as digits") << "05/12/26"
                                                                         << "05//1/2/26" << QDate();
        // Nine characters match no expanded length and pass through; LeerFecha still accepts the
        // one-digit day.
        QTest::newRow("other lengths stay as typed") << "5/12/2026"
                                                     << "5/12/2026" << QDate(2026, 12, 5);
        QTest::newRow("full form") << "05/12/2026"
                                   << "05/12/2026" << QDate(2026, 12, 5);
        // Expansion never checks the values; only LeerFecha rejects 31 February.
        QTest::newRow("no such day") << "31022026"
                                     << "31/02/2026" << QDate();
        // "0113" is expanded even with month 13, and then rejected on reading.
        QTest::newRow("month 13") << "0113"
                                  << "01/13/2031" << QDate();
        // Letters are cut like digits; the reader turns them down.
        QTest::newRow("letters") << "abcd"
                                 << "ab/cd/2031" << QDate();
        QTest::newRow("quote") << "05'12"
                               << "05'12" << QDate();
        QTest::newRow("empty") << ""
                               << "" << QDate();
        // A two-digit year in full form is not read, while the four-digit form above is.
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
        // 2031 is the year that only the four-character rows take up.
        QCOMPARE(fechas::ExpandirFecha(tecleado, 2031), expandido);
        // Reads the expected expansion; QCOMPARE returns on a mismatch, so this runs only once the
        // expansion matched.
        QCOMPARE(fechas::LeerFecha(expandido), fecha);
    }

    void fechaMinima_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QDate>("minima");
        // A fixed today of 2 March 2026 lets a few days back land in February, which has 28 days
        // that year.
        const QDate hoy(2026, 3, 2);
        QTest::newRow("no past days") << 0 << hoy;
        // Three days back from 2 March: 1 March, 28 February, 27 February.
        QTest::newRow("three days back crosses the month") << 3 << QDate(2026, 2, 27);
        // A negative count gives today, never a later date.
        QTest::newRow("negative counts as none") << -4 << hoy;
    }
    void fechaMinima()
    {
        QFETCH(int, dias);
        QFETCH(QDate, minima);
        QCOMPARE(fechas::FechaMinima(QDate(2026, 3, 2), static_cast<qint16>(dias)), minima);
    }

    // Date columns are read and shown by position for speed: whatever a column holds, the date and
    // its dd/MM/yyyy text are those Qt's own conversions give.
    void columnaDeFecha_data()
    {
        // One column value per row; every expectation is derived from the same value through
        // QVariant::toDate.
        QTest::addColumn<QVariant>("columna");
        QTest::newRow("ISO text") << QVariant("2026-12-05");
        QTest::newRow("first day of the year") << QVariant("2027-01-01");
        QTest::newRow("leap day") << QVariant("2028-02-29");
        // Impossible dates give an invalid QDate from toDate, and Dia must give the same.
        QTest::newRow("no such day") << QVariant("2026-02-30");
        QTest::newRow("month 13") << QVariant("2026-13-01");
        QTest::newRow("letter in the month") << QVariant("2026-1a-01");
        QTest::newRow("sign in the day") << QVariant("2026-12-+5");
        QTest::newRow("year zero") << QVariant("0000-01-01");
        QTest::newRow("with a time") << QVariant("2026-12-05T10:30:00");
        QTest::newRow("with a space and a time") << QVariant("2026-12-05 10:30:00");
        QTest::newRow("leading blank") << QVariant(" 2026-12-05");
        QTest::newRow("slashes") << QVariant("2026/12/05");
        QTest::newRow("empty text") << QVariant("");
        QTest::newRow("a date") << QVariant(QDate(2026, 12, 5));
        // Years with fewer or more than four digits, and negative ones, test that the dd/MM/yyyy
        // text is still exactly Qt's.
        QTest::newRow("a date with a short year") << QVariant(QDate(999, 1, 2));
        QTest::newRow("a date past year 9999") << QVariant(QDate(12345, 6, 7));
        QTest::newRow("before the common era") << QVariant(QDate(-44, 3, 15));
        QTest::newRow("a date and time") << QVariant(QDateTime(QDate(2026, 12, 5), QTime(23, 59)));
        // A typed NULL: Fecha must give a null QString rather than formatting a date.
        QTest::newRow("NULL") << QVariant(QMetaType::fromType<QDate>());
    }

    void columnaDeFecha()
    {
        QFETCH(QVariant, columna);
        QCOMPARE(columnas::Dia(columna), columna.toDate());
        // A NULL column expects a null QString; any other value expects Qt's text, empty for an
        // invalid date.
        const QString texto = columna.isNull() ? QString() : columna.toDate().toString("dd/MM/yyyy");
        QCOMPARE(columnas::Fecha(columna), texto);
        // FechaCorta has to match Qt's formatting for every row, NULL and invalid ones included.
        QCOMPARE(FechaCorta(columna.toDate()), columna.toDate().toString("dd/MM/yyyy"));
    }

    // Numbers too are written by hand; the text is Qt's, and NULL stays empty, never "0".
    void columnaComoTexto_data()
    {
        QTest::addColumn<QVariant>("columna");
        QTest::addColumn<QString>("texto");
        QTest::newRow("int") << QVariant(12000001) << "12000001";
        QTest::newRow("negative") << QVariant(-5) << "-5";
        QTest::newRow("long long") << QVariant(qlonglong(99000000123)) << "99000000123";
        // Typed NULLs of int and long long must come out as empty text.
        QTest::newRow("NULL int") << QVariant(QMetaType::fromType<int>()) << "";
        QTest::newRow("NULL long long") << QVariant(QMetaType::fromType<qlonglong>()) << "";
        QTest::newRow("text") << QVariant("08:30") << "08:30";
        QTest::newRow("short") << QVariant::fromValue(qint16(7)) << "7";
    }

    void columnaComoTexto()
    {
        QFETCH(QVariant, columna);
        QFETCH(QString, texto);
        QCOMPARE(columnas::Texto(columna), texto);
        // Empty expected text demands a null QString and non-empty demands a non-null one, so NULL
        // is told apart from empty text.
        QCOMPARE(columnas::Texto(columna).isNull(), texto.isEmpty());
    }

    // Numbers written as record text: as Qt writes them, and with zeros in front when asked.
    void escritoComoQt_data()
    {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<int>("minimo");
        QTest::addColumn<QString>("texto");
        // Zero, a sign, the int limit and both qint64 extremes; with minimum 1 the text must be
        // QString::number's.
        for (const qint64 n : {qint64(0), qint64(7), qint64(-5), qint64(12000001), qint64(2147483647),
                               std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
            QTest::addRow("%lld", static_cast<long long>(n)) << n << 1 << QString::number(n);
        // The minimum pads with zeros up to six characters; a longer number is kept whole.
        QTest::newRow("six digits") << qint64(7) << 6 << "000007";
        QTest::newRow("six, zero") << qint64(0) << 6 << "000000";
        QTest::newRow("six, longer") << qint64(1234567) << 6 << "1234567";
    }

    void escritoComoQt()
    {
        QFETCH(qint64, numero);
        QFETCH(int, minimo);
        QFETCH(QString, texto);
        QCOMPARE(columnas::Escrito(numero, minimo), texto);
    }

    // Numbers read back from record text: as Qt reads them, whatever the text.
    void enteroComoQt_data()
    {
        QTest::addColumn<QString>("texto");
        // Signs, blanks, a letter, values past the qint64 limit and an exponent; the expectation
        // is toLongLong's, which gives 0 for any text it cannot read.
        for (const char* t : {"12000001", "0", "0042", "", "-5", "+5", " 7", "7 ", "12a", "999999999999999999",
                              "9223372036854775807", "9223372036854775808", "99999999999999999999", "1e3"})
            QTest::newRow(*t ? t : "empty") << QString::fromLatin1(t);
        // Non-ASCII digits, also left to toLongLong to decide.
        QTest::newRow("other digits") << QString::fromUtf8("١٢");
    }

    void enteroComoQt()
    {
        QFETCH(QString, texto);
        // Entero must agree with toLongLong on every row, including the 0 it returns on failure.
        QCOMPARE(columnas::Entero(texto), texto.toLongLong());
    }

    // The zone read once gives every local time the zone of the machine gave; a TZ set is kept.
    void zonaLeidaUnaVez()
    {
        // Kept to be put back at the end; isNull tells an unset TZ from one set to empty text.
        const QByteArray antes = qgetenv("TZ");
        const QDateTime momento(QDate(2026, 3, 16), QTime(18, 0));
        // Epoch seconds for 18:00 on 16 March 2026, taken under the zone the process started with.
        const qint64 segundos = momento.toSecsSinceEpoch();
        qunsetenv("TZ");
        // With TZ unset, ZonaLeidaUnaVez points it at the machine's zone file.
        fechas::ZonaLeidaUnaVez();
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        // The same local time still gives the same seconds, so the zone did not change.
        QCOMPARE(QDateTime(QDate(2026, 3, 16), QTime(18, 0)).toSecsSinceEpoch(), segundos);
        qputenv("TZ", "UTC");
        // A TZ already set is left untouched.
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
