#include "Prueba.h"
#include "codec/Contrasenas.h"
#include "codec/Huellas.h"
#include "codec/Tbase.h"

#include <QTest>

class TstCodec : public QObject {
    Q_OBJECT

private slots:
    void codificar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("base64");
        QTest::newRow("vacio") << ""
                               << "";
        QTest::newRow("abc") << "abc"
                             << "YWJj";
        QTest::newRow("un caracter") << "a"
                                     << "YQ==";
        QTest::newRow("dos caracteres") << "ab"
                                        << "YWI=";
        QTest::newRow("latin1") << QString::fromUtf8("ñ") << "8Q==";
        QTest::newRow("fuera de latin1 es ?") << QString::fromUtf8("€") << "Pw==";
    }

    void codificar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, base64);
        QCOMPARE(Tbase::CodificarBase64(texto), base64);
        if (!texto.contains(QChar(0x20AC)))
            QCOMPARE(Tbase::DecodificarBase64(base64), texto);
    }

    void erroresDeDecodificacion_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("error");
        QTest::newRow("largo") << "abcde"
                               << "Length of Base64 encoded input string is not a multiple of 4.";
        QTest::newRow("caracter") << "ab-d"
                                  << "Illegal character in Base64 encoded data.";
        QTest::newRow("no ascii") << QString::fromUtf8("abñd") << "Illegal character in Base64 encoded data.";
        QTest::newRow("igual en medio") << "a=bc"
                                        << "Illegal character in Base64 encoded data.";
    }

    void erroresDeDecodificacion()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, error);
        try {
            Tbase::DecodificarBase64(entrada);
            QFAIL("must raise");
        } catch (const Tbase::ErrorBase64& e) {
            QCOMPARE(QString::fromLatin1(e.what()), error);
        }
        QVERIFY(!Tbase::EsBase64(entrada));
    }

    void compararContra_data()
    {
        QTest::addColumn<QString>("tecleada");
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<int>("resultado");
        QTest::newRow("codificada igual") << "abc"
                                          << "YWJj" << 1;
        QTest::newRow("codificada distinta") << "abd"
                                             << "YWJj" << 2;
        QTest::newRow("vacias") << ""
                                << "" << 1;
        QTest::newRow("cinco caracteres es plana") << "clave"
                                                   << "clave" << 3;
        QTest::newRow("plana de cuatro letras parece base64") << "hola"
                                                              << "hola" << 2;
    }

    void compararContra()
    {
        QFETCH(QString, tecleada);
        QFETCH(QString, guardada);
        QTEST(int(Tbase::CompararContra(tecleada, guardada)), "resultado");
    }

    // The log-in accepts a hash, a Base64 value and a legacy plain value; readable ones must be rewritten.
    void verificar_data()
    {
        QTest::addColumn<QString>("tecleada");
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<bool>("reescribir");
        const QString hash = contrasenas::Hash("Secreta1");
        QTest::newRow("hash correcto") << "Secreta1" << hash << true << false;
        QTest::newRow("hash distinto en mayusculas") << "secreta1" << hash << false << false;
        QTest::newRow("base64 correcta") << "abc"
                                         << "YWJj" << true << true;
        QTest::newRow("base64 incorrecta") << "abd"
                                           << "YWJj" << false << false;
        QTest::newRow("plana correcta") << "clave"
                                        << "clave" << true << true;
        QTest::newRow("plana incorrecta") << "clavo"
                                          << "clave" << false << false;
    }

    void verificar()
    {
        QFETCH(QString, tecleada);
        QFETCH(QString, guardada);
        const auto v = contrasenas::Verificar(tecleada, guardada);
        QTEST(v.valida, "valida");
        QTEST(v.reescribir, "reescribir");
    }

    // The ledger's digests are stored: the same fields must give the same digest in every version of
    // the program. Expected values made apart from the program (BLAKE2b-256 over each field with its
    // length as four bytes, low first, the previous digest as the first field).
    void huellaFija()
    {
        const QByteArrayList primera{"1",
                                     "2026-12-14 10:00:00",
                                     "ana",
                                     "Central",
                                     "C",
                                     "12",
                                     "12000001",
                                     "12000050",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "Carga de stock",
                                     "",
                                     QString("Año nuevo").toUtf8()};
        const QString h1 = huellas::Encadenar({}, primera);
        QCOMPARE(h1, QString("8867594db9d7107c1876ee00ff06ef55fc96d244c9b7d4fd07164d61f6b38e7a"));
        const QByteArrayList segunda{"2",
                                     "2026-12-14 10:05:30",
                                     QString("josé").toUtf8(),
                                     "Central",
                                     "A",
                                     "12",
                                     "12000001",
                                     "12000050",
                                     "7",
                                     "",
                                     "301",
                                     "2026-12-20",
                                     "",
                                     "",
                                     ""};
        QCOMPARE(huellas::Encadenar(h1, segunda),
                 QString("550c221ef85dedcf65cc7ef9aaf6c875fea62ad70373fda96e4e1a504b8d6a87"));
    }

    void hashArgon2idDistintoCadaVez()
    {
        const QString a = contrasenas::Hash("x"), b = contrasenas::Hash("x");
        QVERIFY(a.startsWith("$argon2id$"));
        QVERIFY(a != b);
        QVERIFY(contrasenas::EsHash(a));
        QVERIFY(!contrasenas::EsHash("YWJj"));
    }
};

PRUEBA_GUILESS_MAIN(TstCodec)
#include "tst_codec.moc"
