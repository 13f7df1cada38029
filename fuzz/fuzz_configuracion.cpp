// config.ini as read at start-up and rewritten by the settings screen: the input is the file.
#include "Exigir.h"
#include "startup/ConfigConexion.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

struct Clave {
    const char* nombre;
    QString ConfigConexion::*campo;
};

// Every key the file may set, with the field it fills; tipo is a number and goes apart.
const Clave kClaves[] = {
    {"ip", &ConfigConexion::Ip},
    {"puerto", &ConfigConexion::Puerto},
    {config::ClaveUsuario, &ConfigConexion::Usuario},
    {config::ClaveContra, &ConfigConexion::Contra},
    {config::ClaveInstancia, &ConfigConexion::Instancia},
    {config::ClaveBase, &ConfigConexion::Base},
    {config::ClaveMotor, &ConfigConexion::Motor},
};

bool Iguales(const ConfigConexion& a, const ConfigConexion& b)
{
    return a.Tipo == b.Tipo && a.Usuario == b.Usuario && a.Contra == b.Contra && a.Ip == b.Ip && a.Puerto == b.Puerto
           && a.Instancia == b.Instancia && a.Base == b.Base && a.Motor == b.Motor
           && a.RespaldosGuardar == b.RespaldosGuardar;
}

bool Iguales(const std::optional<ConfigConexion>& a, const std::optional<ConfigConexion>& b)
{
    return a.has_value() == b.has_value() && (!a || Iguales(*a, *b));
}

// The text with one more line, closing the last line first when it is open.
QString ConLinea(const QString& texto, const QString& linea)
{
    QString t = texto;
    if (!t.isEmpty() && !t.endsWith(QLatin1Char('\n')))
        t += QLatin1String("\r\n");
    return t + linea + QLatin1String("\r\n");
}

// A value the settings screen could write: one line, no "=".
QString Valor(const QString& t)
{
    QString v = t.section(QLatin1Char('\n'), 0, 0);
    v.remove(QLatin1Char('='));
    v.remove(QLatin1Char('\r'));
    return v;
}

void Guardado(const QByteArray& contenido, const QString& texto, const std::optional<ConfigConexion>& antes)
{
    static QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("config.ini"));
    QFile f(ruta);
    EXIGIR(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenido) == contenido.size(), ruta);
    f.close();
    const QString tipo = texto.size() % 2 ? QStringLiteral("1") : QStringLiteral("0");
    const QString ip = Valor(texto);
    const QString puerto = Valor(texto.section(QLatin1Char('\n'), -1));
    EXIGIR(config::Guardar(ruta, tipo, ip, puerto), ruta);
    const auto despues = config::Leer(ruta);
    EXIGIR(despues.has_value(), "un archivo guardado no se lee");
    EXIGIR(despues->Tipo == tipo.toShort() && despues->Ip == ip && despues->Puerto == puerto,
           "tipo, ip o puerto no vuelven como se guardaron: " + ip + " / " + puerto);
    if (!antes)
        return;
    // Saving keeps every other setting of a sound file.
    ConfigConexion esperado = *antes;
    esperado.Tipo = despues->Tipo;
    esperado.Ip = ip;
    esperado.Puerto = puerto;
    EXIGIR(Iguales(esperado, *despues), "el guardado perdió o cambió un ajuste");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    const QByteArray contenido(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo));
    const QString texto = QString::fromUtf8(contenido);
    const auto c = config::Interpretar(texto);

    // Line feeds alone read like carriage return and line feed.
    if (!texto.contains(QLatin1Char('\r'))) {
        QString crlf = texto;
        crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        EXIGIR(Iguales(c, config::Interpretar(crlf)), "el fin de línea cambia la lectura");
    }

    // An unknown key, or a key in capitals, changes nothing.
    EXIGIR(Iguales(c, config::Interpretar(ConLinea(texto, QStringLiteral("TIPO=x")))), "TIPO=x cambió la lectura");
    EXIGIR(Iguales(c, config::Interpretar(ConLinea(texto, QStringLiteral("comentario")))),
           "una línea sin clave cambió la lectura");

    // A key set again on a last line wins, whatever came before, and touches nothing else.
    const QString nuevo = QStringLiteral(" 10.0.0.5\\ñ'\t");
    for (const Clave& k : kClaves) {
        const auto d = config::Interpretar(ConLinea(texto, QLatin1String(k.nombre) + '=' + nuevo + "=resto"));
        EXIGIR(d.has_value() == c.has_value(), k.nombre);
        if (!c)
            continue;
        ConfigConexion esperado = *c;
        esperado.*k.campo = nuevo;
        EXIGIR(Iguales(esperado, *d), k.nombre);
    }
    const auto t = config::Interpretar(ConLinea(texto, QStringLiteral("tipo=-7")));
    EXIGIR(t.has_value() == c.has_value() && (!c || t->Tipo == -7), "tipo=-7");
    // The backups kept: a whole number from 1 up; anything else is the default.
    const int porDefecto = ConfigConexion{}.RespaldosGuardar;
    for (const auto& [valor, esperado] :
         {std::pair{"7", 7}, {"0", porDefecto}, {"-2", porDefecto}, {"siete", porDefecto}}) {
        const auto r = config::Interpretar(ConLinea(texto, QLatin1String(config::ClaveRespaldosGuardar) + '=' + valor));
        EXIGIR(r.has_value() == c.has_value(), valor);
        if (!c)
            continue;
        ConfigConexion e = *c;
        e.RespaldosGuardar = esperado;
        EXIGIR(Iguales(e, *r), QString::fromLatin1(config::ClaveRespaldosGuardar) + '=' + valor);
    }
    EXIGIR(!config::Interpretar(ConLinea(texto, QStringLiteral("tipo=uno"))), "un tipo no numérico se aceptó");
    EXIGIR(!config::Interpretar(ConLinea(texto, QStringLiteral("ip"))), "ip sin valor se aceptó");

    // What was read, written back as a file, reads the same.
    if (c) {
        QString escrito = QStringLiteral("tipo=") + QString::number(c->Tipo) + QLatin1String("\r\n")
                          + QLatin1String(config::ClaveRespaldosGuardar) + '=' + QString::number(c->RespaldosGuardar)
                          + QLatin1String("\r\n");
        for (const Clave& k : kClaves)
            escrito += QLatin1String(k.nombre) + '=' + (*c).*k.campo + QLatin1String("\r\n");
        const auto releido = config::Interpretar(escrito);
        EXIGIR(releido && Iguales(*c, *releido), "lo leído no se relee igual: " + escrito);
    }

    Guardado(contenido, texto, c);
    return 0;
}
