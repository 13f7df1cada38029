/*
 * Table-driven checks of cifras::LeerNumero and LeerNumero32, stock::NumeroCompleto and
 * stock::CortarEnLibrecos. Each _data slot lists inputs with the expected result, using -1 where
 * the function returns no value, and the matching slot compares through value_or(-1). The cutting
 * test turns the returned ranges into "desde-hasta" text joined by spaces, so a whole cut is
 * compared as one string together with its Corte status and booklet flag.
 */
#include "Prueba.h"
#include "data/Cifras.h"
#include "data/Stock.h"

#include <QTest>

// Full ticket numbers and the cutting of a delivery into booklets, as a table.
class TstCorteLibrecos : public QObject {
    Q_OBJECT

private slots:
    void leerNumero_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("esperado");  // -1: not a number
        // Leading zeros are accepted: "0345" reads as 345.
        QTest::newRow("digitos") << "0345" << qint64(345);
        // Blanks around the number are trimmed, but a quote, a sign, a decimal point or an
        // exponent is refused.
        QTest::newRow("blancos alrededor") << " 12 " << qint64(12);
        QTest::newRow("vacio") << "" << qint64(-1);
        QTest::newRow("letras") << "12a" << qint64(-1);
        QTest::newRow("comilla") << "1'2" << qint64(-1);
        QTest::newRow("signo") << "-5" << qint64(-1);
        QTest::newRow("decimal") << "1.5" << qint64(-1);
        QTest::newRow("exponente") << "1e3" << qint64(-1);
        // Only plain ASCII digits count; digits from another script are refused.
        QTest::newRow("digitos de otro alfabeto") << QString::fromUtf8("١٢") << qint64(-1);
        // Thirty nines overflow qint64, and LeerNumero then gives the largest qint64 instead of
        // refusing.
        QTest::newRow("demasiado largo") << QString(30, QLatin1Char('9')) << std::numeric_limits<qint64>::max();
    }
    void leerNumero()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, esperado);
        QCOMPARE(cifras::LeerNumero(texto).value_or(-1), esperado);
    }

    // The same refusals, and past 2147483647 no number at all rather than the largest.
    void leerNumero32_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("esperado");  // -1: refused
        // Leading blanks are trimmed here too, and 2147483647, the largest 32-bit int, is
        // accepted.
        QTest::newRow("el mayor") << " 2147483647" << qint64(2147483647);
        QTest::newRow("pasa de 32 bits") << "2147483648" << qint64(-1);
        QTest::newRow("demasiado largo") << QString(30, QLatin1Char('9')) << qint64(-1);
        // The length of the text is not limited, only its value: twelve characters with leading
        // zeros still read as 12.
        QTest::newRow("ceros delante") << "000000000012" << qint64(12);
        // A plus sign is refused just like a minus sign.
        QTest::newRow("signo") << "+5" << qint64(-1);
    }
    void leerNumero32()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, esperado);
        // The 32-bit result is widened so that one qint64 column serves every row, including the
        // -1 for refusal.
        QCOMPARE(qint64(cifras::LeerNumero32(texto).value_or(-1)), esperado);
    }

    void numeroCompleto_data()
    {
        QTest::addColumn<qint64>("formula");
        QTest::addColumn<qint64>("serie");
        QTest::addColumn<qint64>("esperado");  // -1: no such number
        // The full number is formula times 1000000 plus serie, so 12 and 345 give 12000345.
        QTest::newRow("12 y 345") << qint64(12) << qint64(345) << qint64(12000345);
        QTest::newRow("formulario 0") << qint64(0) << qint64(5) << qint64(5);
        // 2147 and 483647 give exactly 2147483647, the largest value a 32-bit int holds.
        QTest::newRow("el mayor") << qint64(2147) << qint64(483647) << qint64(2147483647);
        QTest::newRow("pasa de 32 bits") << qint64(2147) << qint64(483648) << qint64(-1);
        // A serie has at most six digits, so 1000000 is refused even though the sum would still
        // fit in 32 bits.
        QTest::newRow("serie de siete cifras") << qint64(12) << qint64(1000000) << qint64(-1);
        // 32768 is past the qint16 range, so the formula is refused.
        QTest::newRow("formulario de 16 bits") << qint64(32768) << qint64(1) << qint64(-1);
    }
    void numeroCompleto()
    {
        QFETCH(qint64, formula);
        QFETCH(qint64, serie);
        QFETCH(qint64, esperado);
        QCOMPARE(qint64(stock::NumeroCompleto(formula, serie).value_or(-1)), esperado);
    }

    void cortar_data()
    {
        QTest::addColumn<qint64>("formula");
        QTest::addColumn<qint64>("ini");
        QTest::addColumn<qint64>("fin");
        QTest::addColumn<stock::Corte>("estado");
        // enLibrecos is expected true once the span passes one booklet of 50 tickets: 1-50 is
        // false and 1-51 is true.
        QTest::addColumn<bool>("enLibrecos");
        QTest::addColumn<QString>("rangos");
        using C = stock::Corte;
        QTest::newRow("1-49, un rango") << qint64(12) << qint64(1) << qint64(49) << C::Correcto << false
                                        << "12000001-12000049";
        QTest::newRow("1-50, diferencia 49")
            << qint64(12) << qint64(1) << qint64(50) << C::Correcto << false << "12000001-12000050";
        // Booklets hold 50 tickets, so 1-51 yields two full booklets, the second running to 100
        // although fin is 51.
        QTest::newRow("1-51, dos librecos")
            << qint64(12) << qint64(1) << qint64(51) << C::Correcto << true << "12000001-12000050 12000051-12000100";
        QTest::newRow("101-300") << qint64(12) << qint64(101) << qint64(300) << C::Correcto << true
                                 << "12000101-12000150 12000151-12000200 12000201-12000250 12000251-12000300";
        // A partial last booklet is rounded up to a full one, so 301-320 becomes 301-350.
        QTest::newRow("101-320, el ultimo completo")
            << qint64(12) << qint64(101) << qint64(320) << C::Correcto << true
            << "12000101-12000150 12000151-12000200 12000201-12000250 12000251-12000300 12000301-12000350";
        // A cut of several booklets must start at a serie ending in 1, as 1, 101 or 999851 do.
        // Starting at 100 gives no ranges, though the booklet flag is still reported.
        QTest::newRow("100-400 no termina en 1")
            << qint64(12) << qint64(100) << qint64(400) << C::NoEmpiezaEnUno << true << "";
        // A single ticket or a reversed span is SinRango. The next two rows show that reversal is
        // reported before any limit check, even with an oversized serie or formula.
        QTest::newRow("un solo boleto") << qint64(12) << qint64(5) << qint64(5) << C::SinRango << false << "";
        QTest::newRow("al reves") << qint64(12) << qint64(9) << qint64(3) << C::SinRango << false << "";
        QTest::newRow("al reves con serie de siete cifras")
            << qint64(12) << qint64(1000010) << qint64(1000000) << C::SinRango << false << "";
        QTest::newRow("al reves con formulario excedido")
            << qint64(40000) << qint64(9) << qint64(3) << C::SinRango << false << "";
        // A serie past 999999 at either end is SerieExcedida.
        QTest::newRow("serie inicial excedida")
            << qint64(12) << qint64(1000000) << qint64(1000010) << C::SerieExcedida << false << "";
        // Cut to 32 bits these two would read as serials 90 and 100.
        QTest::newRow("series negativas")
            << qint64(12) << qint64(-4294967206) << qint64(-4294967196) << C::SerieExcedida << false << "";
        QTest::newRow("serie final excedida")
            << qint64(12) << qint64(1) << qint64(1000000) << C::SerieExcedida << false << "";
        // From 999901 the booklets would be 999901-999950 and 999951-1000000, and the second
        // passes 999999, so the whole cut is refused.
        QTest::newRow("ultimo libreco pasa de 999999")
            << qint64(12) << qint64(999901) << qint64(999960) << C::LibrecoExcedido << true << "";
        // Here the second booklet ends at 999950, which is still within range.
        QTest::newRow("ultimo libreco hasta 999950") << qint64(12) << qint64(999851) << qint64(999950) << C::Correcto
                                                     << true << "12999851-12999900 12999901-12999950";
        QTest::newRow("formulario excedido")
            << qint64(40000) << qint64(1) << qint64(10) << C::FormulaExcedida << false << "";
        // 2147 with 483650 would pass 2147483647, so the result is NumeroExcedido; ending at
        // 483647, as the next row does, fits.
        QTest::newRow("numero completo excedido")
            << qint64(2147) << qint64(483601) << qint64(483650) << C::NumeroExcedido << false << "";
        QTest::newRow("numero completo al limite")
            << qint64(2147) << qint64(483601) << qint64(483647) << C::Correcto << false << "2147483601-2147483647";
    }
    void cortar()
    {
        QFETCH(qint64, formula);
        QFETCH(qint64, ini);
        QFETCH(qint64, fin);
        QFETCH(stock::Corte, estado);
        QFETCH(bool, enLibrecos);
        QFETCH(QString, rangos);
        const stock::Carga c = stock::CortarEnLibrecos(formula, ini, fin);
        QStringList obtenidos;
        for (const stock::Rango& r : c.rangos)
            obtenidos << QStringLiteral("%1-%2").arg(r.desde).arg(r.hasta);
        QCOMPARE(obtenidos.join(QLatin1Char(' ')), rangos);
        QCOMPARE(c.estado, estado);
        // enLibrecos is compared only for Correcto and NoEmpiezaEnUno, so the flag in the other
        // rows is never checked.
        if (estado == stock::Corte::Correcto || estado == stock::Corte::NoEmpiezaEnUno)
            QCOMPARE(c.enLibrecos, enLibrecos);
    }
};

PRUEBA_GUILESS_MAIN(TstCorteLibrecos)
#include "tst_cortelibrecos.moc"
