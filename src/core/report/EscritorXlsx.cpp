/*
 * Writes a Hoja to an .xlsx file through libxlsxwriter by one of two paths. Guardar asks EsLarga
 * whether the body passes filasEnMemoria rows. A short sheet is flattened by Entera and written
 * from a map of looks that joins cell styling with every border range. A long one is streamed by
 * Corriente into a constant-memory workbook, strictly in row order, spilling onto further sheets.
 * Both paths share Formatos, which gives one format object per distinct look, and EscribirCelda.
 */
#include "EscritorXlsx.h"

#include <QDir>
#include <QTemporaryDir>

#include <limits>
#include <map>
#include <tuple>
#include <xlsxwriter.h>

namespace escritor_xlsx {
namespace {

// The last return is reached only by a value outside the enumeration.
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
    // Equal looks must compare equal here to share one format, so a field added to Aspecto has to
    // join this tuple.
    auto clave() const { return std::tuple(negrita, tamano, formato, arriba, abajo, izquierda, derecha); }
    bool operator<(const Aspecto& o) const { return clave() < o.clave(); }
};

class Formatos {
public:
    explicit Formatos(lxw_workbook* libro) : libro_(libro) {}
    // Looks up the cache before making a format, so a workbook holds one format per distinct look
    // rather than one per cell. All four edges are always set, from the zero default when no
    // border reached them.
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

// The edges of border b that cell (f, c) gets, its last row being fila2.
void Bordear(Aspecto& x, const Bordes& b, int f, int c, int fila2)
{
    const uint8_t e = EstiloBorde(b.grosor);
    const Rango& r = b.rango;
    const bool interior = b.bordes & Interior;
    if ((f == r.fila1 && (b.bordes & Arriba)) || (f > r.fila1 && interior))
        x.arriba = e;
    if ((f == fila2 && (b.bordes & Abajo)) || (f < fila2 && interior))
        x.abajo = e;
    if ((c == r.col1 && (b.bordes & Izquierda)) || (c > r.col1 && interior))
        x.izquierda = e;
    if ((c == r.col2 && (b.bordes & Derecha)) || (c < r.col2 && interior))
        x.derecha = e;
}

void TomarAspecto(Aspecto& x, const Celda& c)
{
    x.negrita = c.negrita;
    x.tamano = c.tamano;
    x.formato = c.formatoNumero;
}

// Spreads every border range over the cells it touches.
std::map<std::pair<int, int>, Aspecto> Aspectos(const Hoja& hoja)
{
    std::map<std::pair<int, int>, Aspecto> a;
    for (auto it = hoja.celdas().cbegin(); it != hoja.celdas().cend(); ++it)
        TomarAspecto(a[{it.key().first, it.key().second}], *it);
    // Borders come after the cells, so a cell touched only by a border still gets an entry and is
    // written blank with its lines.
    for (const Bordes& b : hoja.bordes()) {
        const Rango& r = b.rango;
        for (int f = r.fila1; f <= r.fila2; ++f) {
            for (int c = r.col1; c <= r.col2; ++c)
                Bordear(a[{f, c}], b, f, c, r.fila2);
        }
    }
    return a;
}

void EscribirCelda(lxw_worksheet* hoja, int f, int c, const QVariant& v, lxw_format* formato)
{
    // An empty value is still written, as a blank, so that its format and borders reach the file.
    if (EsNumero(v))
        worksheet_write_number(hoja, f, c, v.toDouble(), formato);
    else if (v.isNull() || v.toString().isEmpty())
        worksheet_write_blank(hoja, f, c, formato);
    else
        worksheet_write_string(hoja, f, c, v.toString().toUtf8().constData(), formato);
}

lxw_worksheet* NuevaHoja(lxw_workbook* libro, const Hoja& hoja, const QString& nombre)
{
    lxw_worksheet* h = workbook_add_worksheet(libro, nombre.toUtf8().constData());
    if (hoja.orientacion == Hoja::Orientacion::Horizontal)
        worksheet_set_landscape(h);
    else
        worksheet_set_portrait(h);
    // libxlsxwriter paper codes: A4 is 9, Carta 1, Oficio 5.
    worksheet_set_paper(h, hoja.papel == Hoja::Papel::A4 ? 9 : hoja.papel == Hoja::Papel::Carta ? 1 : 5);
    for (auto it = hoja.anchos().cbegin(); it != hoja.anchos().cend(); ++it)
        worksheet_set_column(h, it.key(), it.key(), it.value(), nullptr);
    return h;
}

// A long list written as it is read: rows go out in order and are not kept (the workbook in
// constant memory), one row waiting so that the frame knows which is the last. The head is
// written again on top of each further sheet.
class Corriente {
public:
    // porHoja_ is the body rows under the head: with 1,048,576 rows a sheet and primeraFila 3 it
    // is 1,048,573. It never drops below 1, so Visitar's modulo cannot divide by zero. marco_
    // keeps the frame's index so that Escribir can close it.
    Corriente(lxw_workbook* libro, const Hoja& hoja, const Opciones& o)
        : libro_(libro),
          hoja_(hoja),
          formatos_(libro),
          primera_(hoja.cuerpo->primeraFila),
          porHoja_(std::max(1, o.filasPorHoja - primera_)),
          bordes_(hoja.bordes())
    {
        if (const auto& m = hoja.cuerpo->marco) {
            bordes_.append(*m);
            marco_ = int(bordes_.size()) - 1;
        }
        h_ = NuevaHoja(libro_, hoja_, hoja_.nombre);
    }

    // Body row i goes to row primera_ + i % porHoja_ of sheet i / porHoja_ + 1: with primera_ 3,
    // body row 1,048,573 opens sheet 2 on row 3.
    bool Visitar(const FilaDeHoja& f)
    {
        int fila = f.fila;
        if (f.fila >= primera_) {
            const int i = f.fila - primera_;
            fila = primera_ + i % porHoja_;
            if (i / porHoja_ != hojas_ - 1)
                Siguiente();
        }
        Pasar(fila, f.celdas);
        return true;
    }

    void Terminar() { Soltar(true); }
    int Hojas() const { return hojas_; }

private:
    // The waiting row is written as the last, closing the frame on this sheet. The head is then
    // written again on the new one, with escrita_ reset because row numbers start over there.
    void Siguiente()
    {
        Soltar(true);
        ++hojas_;
        h_ = NuevaHoja(libro_, hoja_, QStringLiteral("%1 %2").arg(hoja_.nombre).arg(hojas_));
        escrita_ = -1;
        RecorrerFilas(
            hoja_, [&](const FilaDeHoja& f) { return Pasar(f.fila, f.celdas), true; }, 0, primera_ - 1);
    }

    // The previous row is written only once a next one exists, so it is known not to be the last.
    // Gaps are filled with empty rows in order, as constant memory needs. Cells are copied because
    // a body row's pointers die with its page.
    void Pasar(int fila, const QVector<std::pair<int, const Celda*>>& celdas)
    {
        Soltar(false);
        for (int f = escrita_ + 1; f < fila; ++f)
            Escribir(f, {}, false);
        espera_ = fila;
        enEspera_.clear();
        for (const auto& [col, c] : celdas)
            enEspera_.append({col, *c});
    }

    // Writes the row waiting, if any.
    void Soltar(bool ultima)
    {
        if (espera_ < 0)
            return;
        Escribir(espera_, enEspera_, ultima);
        escrita_ = espera_;
        espera_ = -1;
    }

    void Escribir(int fila, const QVector<std::pair<int, Celda>>& celdas, bool ultima)
    {
        std::map<int, Aspecto> a;
        for (const auto& [col, c] : celdas)
            TomarAspecto(a[col], c);
        for (int i = 0; i < bordes_.size(); ++i) {
            const Bordes& b = bordes_[i];
            // The frame's bottom is this row when it is the last; otherwise the largest int, which
            // gives an interior line below and no closing edge.
            const int fila2 = i != marco_ ? b.rango.fila2 : ultima ? fila : std::numeric_limits<int>::max();
            if (fila < b.rango.fila1 || fila > fila2)
                continue;
            for (int c = b.rango.col1; c <= b.rango.col2; ++c)
                Bordear(a[c], b, fila, c, fila2);
        }
        // a and celdas both ascend by column, so one forward walk pairs each written column with
        // its value, or a blank.
        auto celda = celdas.cbegin();
        for (const auto& [col, aspecto] : a) {
            while (celda != celdas.cend() && celda->first < col)
                ++celda;
            const bool hay = celda != celdas.cend() && celda->first == col;
            EscribirCelda(h_, fila, col, hay ? celda->second.valor : QVariant(), formatos_.de(aspecto));
        }
    }

    lxw_workbook* libro_;
    const Hoja& hoja_;
    Formatos formatos_;
    const int primera_;
    const int porHoja_;  // body rows on each sheet
    QVector<Bordes> bordes_;
    int marco_ = -1;
    lxw_worksheet* h_ = nullptr;
    int hojas_ = 1;
    int escrita_ = -1;  // the last row written on this sheet
    int espera_ = -1;
    QVector<std::pair<int, Celda>> enEspera_;
};

// A body longer than what is kept in memory.
bool EsLarga(const Hoja& hoja, const Opciones& o)
{
    // Starts at primeraFila so the head is not counted, and reads at most filasEnMemoria + 1 rows:
    // with 5000, a 5001st row is enough.
    if (!hoja.cuerpo)
        return false;
    const int primera = hoja.cuerpo->primeraFila;
    int n = 0;
    RecorrerFilas(
        hoja, [&](const FilaDeHoja&) { return ++n, true; }, primera, primera + o.filasEnMemoria);
    return n > o.filasEnMemoria;
}

struct LibroAbierto {
    lxw_workbook* libro;
    ~LibroAbierto()
    {
        if (libro)
            lxw_workbook_free(libro);  // left unwritten by an error while reading its rows
    }
};

void EscribirEntera(lxw_workbook* libro, const Hoja& hoja)
{
    lxw_worksheet* h = NuevaHoja(libro, hoja, hoja.nombre);
    Formatos formatos(libro);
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
}

}  // namespace

bool Guardar(const Hoja& hoja, const QString& ruta, QString* error, int* hojas, const Opciones& opciones)
{
    const QByteArray archivo = QDir::toNativeSeparators(ruta).toUtf8();
    const bool larga = EsLarga(hoja, opciones);
    lxw_workbook_options constante{};
    constante.constant_memory = LXW_TRUE;
    // Constant memory flushes each row as the next one starts, which is why Corriente keeps strict
    // row order.
    lxw_workbook* libro = larga ? workbook_new_opt(archivo.constData(), &constante) : workbook_new(archivo.constData());
    if (!libro) {
        if (error)
            *error = QStringLiteral("No se pudo crear el archivo ") + ruta;
        return false;
    }
    LibroAbierto abierto{libro};
    if (hojas)
        *hojas = 1;
    if (larga) {
        Corriente c(libro, hoja, opciones);
        RecorrerFilas(hoja, [&](const FilaDeHoja& f) { return c.Visitar(f); });
        c.Terminar();
        if (hojas)
            *hojas = c.Hojas();
    } else {
        EscribirEntera(libro, hoja.cuerpo ? Entera(hoja) : hoja);
    }
    // workbook_close writes and frees the workbook, so the guard lets go first and it is freed
    // once even when close fails.
    abierto.libro = nullptr;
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
    // QTemporaryDir fills XXXXXX with a unique part, so each call gets its own folder.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("librecos-XXXXXX")));
    dir.setAutoRemove(false);  // the workbook stays for the user's spreadsheet program
    return QDir(dir.path()).filePath(nombre);
}

}  // namespace escritor_xlsx
