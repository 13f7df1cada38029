#include "EscritorXlsx.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <tuple>
#include <xlsxwriter.h>

namespace escritor_xlsx {
namespace {

uint8_t EstiloBorde(Grosor g)
{
    switch (g) {
        case Grosor::Ninguno:
            return LXW_BORDER_NONE;
        case Grosor::Pelo:
            return LXW_BORDER_HAIR;
        case Grosor::Fino:
            return LXW_BORDER_THIN;
        case Grosor::Medio:
            return LXW_BORDER_MEDIUM;
        case Grosor::Grueso:
            return LXW_BORDER_THICK;
    }
    return LXW_BORDER_NONE;
}

// The look of one cell, borders included; libxlsxwriter wants one format object per look.
struct Aspecto {
    bool negrita = false;
    double tamano = 0;
    QString formato;
    uint8_t arriba = 0, abajo = 0, izquierda = 0, derecha = 0;
    auto clave() const { return std::tuple(negrita, tamano, formato, arriba, abajo, izquierda, derecha); }
    bool operator<(const Aspecto& o) const { return clave() < o.clave(); }
};

class Formatos {
public:
    explicit Formatos(lxw_workbook* libro) : libro_(libro) {}
    lxw_format* de(const Aspecto& a)
    {
        auto it = cache_.find(a);
        if (it != cache_.end())
            return it->second;
        lxw_format* f = workbook_add_format(libro_);
        if (a.negrita)
            format_set_bold(f);
        if (a.tamano > 0)
            format_set_font_size(f, a.tamano);
        if (!a.formato.isEmpty())
            format_set_num_format(f, a.formato.toUtf8().constData());
        format_set_top(f, a.arriba);
        format_set_bottom(f, a.abajo);
        format_set_left(f, a.izquierda);
        format_set_right(f, a.derecha);
        cache_.emplace(a, f);
        return f;
    }

private:
    lxw_workbook* libro_;
    std::map<Aspecto, lxw_format*> cache_;
};

// Spreads every border range over the cells it touches.
std::map<std::pair<int, int>, Aspecto> Aspectos(const Hoja& hoja)
{
    std::map<std::pair<int, int>, Aspecto> a;
    for (auto it = hoja.celdas().cbegin(); it != hoja.celdas().cend(); ++it) {
        Aspecto& x = a[{it.key().first, it.key().second}];
        x.negrita = it->negrita;
        x.tamano = it->tamano;
        x.formato = it->formatoNumero;
    }
    for (const Bordes& b : hoja.bordes()) {
        const uint8_t e = EstiloBorde(b.grosor);
        const Rango& r = b.rango;
        for (int f = r.fila1; f <= r.fila2; ++f) {
            for (int c = r.col1; c <= r.col2; ++c) {
                Aspecto& x = a[{f, c}];
                const bool interior = b.bordes & Interior;
                if ((f == r.fila1 && (b.bordes & Arriba)) || (f > r.fila1 && interior))
                    x.arriba = e;
                if ((f == r.fila2 && (b.bordes & Abajo)) || (f < r.fila2 && interior))
                    x.abajo = e;
                if ((c == r.col1 && (b.bordes & Izquierda)) || (c > r.col1 && interior))
                    x.izquierda = e;
                if ((c == r.col2 && (b.bordes & Derecha)) || (c < r.col2 && interior))
                    x.derecha = e;
            }
        }
    }
    return a;
}

void EscribirCelda(lxw_worksheet* hoja, int f, int c, const QVariant& v, lxw_format* formato)
{
    if (EsNumero(v))
        worksheet_write_number(hoja, f, c, v.toDouble(), formato);
    else if (v.isNull() || v.toString().isEmpty())
        worksheet_write_blank(hoja, f, c, formato);
    else
        worksheet_write_string(hoja, f, c, v.toString().toUtf8().constData(), formato);
}

}  // namespace

bool Guardar(const Hoja& hoja, const QString& ruta, QString* error)
{
    const QByteArray archivo = QDir::toNativeSeparators(ruta).toUtf8();
    lxw_workbook* libro = workbook_new(archivo.constData());
    if (!libro) {
        if (error)
            *error = QStringLiteral("No se pudo crear el archivo ") + ruta;
        return false;
    }
    lxw_worksheet* h = workbook_add_worksheet(libro, hoja.nombre.toUtf8().constData());
    Formatos formatos(libro);

    if (hoja.orientacion == Hoja::Orientacion::Horizontal)
        worksheet_set_landscape(h);
    else
        worksheet_set_portrait(h);
    worksheet_set_paper(h, hoja.papel == Hoja::Papel::A4 ? 9 : hoja.papel == Hoja::Papel::Carta ? 1 : 5);
    for (auto it = hoja.anchos().cbegin(); it != hoja.anchos().cend(); ++it)
        worksheet_set_column(h, it.key(), it.key(), it.value(), nullptr);

    const auto aspectos = Aspectos(hoja);
    for (const auto& [pos, aspecto] : aspectos) {
        const Celda* c = hoja.buscar(pos.first, pos.second);
        EscribirCelda(h, pos.first, pos.second, c ? c->valor : QVariant(), formatos.de(aspecto));
    }
    for (const Combinada& m : hoja.combinadas()) {
        const Rango& r = m.rango;
        const auto it = aspectos.find({r.fila1, r.col1});
        lxw_format* f = it == aspectos.end() ? nullptr : formatos.de(it->second);
        worksheet_merge_range(h, r.fila1, r.col1, r.fila2, r.col2, hoja.texto(r.fila1, r.col1).toUtf8().constData(), f);
    }
    const lxw_error e = workbook_close(libro);
    if (e != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(e)) + QStringLiteral(": ") + ruta;
        return false;
    }
    return true;
}

QString RutaTemporal(const QString& nombre)
{
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("librecos-XXXXXX")));
    dir.setAutoRemove(false);  // the workbook stays for the user's spreadsheet program
    return QDir(dir.path()).filePath(nombre);
}

}  // namespace escritor_xlsx
