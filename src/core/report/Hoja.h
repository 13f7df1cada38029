#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

// A printable sheet as plain data: what a report layout fills and what the writer turns into a
// workbook. Rows and columns count from 0.
struct Celda {
    QVariant valor;  // text, or a number kept as a number
    bool negrita = false;
    double tamano = 0;      // font size in points; 0 keeps the default
    QString formatoNumero;  // such as "0" or "dd/mm/yyyy"; empty keeps the default
};

struct Rango {
    int fila1 = 0, col1 = 0, fila2 = 0, col2 = 0;
};

enum class Grosor { Ninguno, Pelo, Fino, Medio, Grueso };  // Pelo: a hairline

// Edges of a range that get a border.
enum Borde : unsigned {
    Arriba = 1,
    Abajo = 2,
    Izquierda = 4,
    Derecha = 8,
    Interior = 16,
    Contorno = Arriba | Abajo | Izquierda | Derecha,
    Todos = Contorno | Interior
};

struct Bordes {
    Rango rango;
    unsigned bordes = Todos;
    Grosor grosor = Grosor::Fino;
};

struct Combinada {
    Rango rango;  // the text is the value of the top-left cell
};

// One row of a long list: its cells by column (an invalid value leaves the cell out) and the key
// the rows after it are read from.
struct FilaCuerpo {
    qint64 clave = 0;
    QVector<Celda> celdas;
};

// The rows of a long list below a sheet's head, read in order a page at a time and never all held:
// the workbook and the printed pages are made from them as they come. Cells and borders of the
// sheet itself stay above primeraFila, and such a sheet has no merged cells.
struct Cuerpo {
    // Up to cuantas rows after the one whose key is despues (0: from the first); fewer at the end.
    std::function<QVector<FilaCuerpo>(qint64 despues, int cuantas)> leer;
    int primeraFila = 0;
    // A border from a row of the head down to the body's last row; its fila2 is not read.
    std::optional<Bordes> marco;
};

class Hoja {
public:
    enum class Orientacion { Vertical, Horizontal };
    enum class Papel { A4, Carta, Oficio };

    QString nombre = QStringLiteral("Hoja1");
    Orientacion orientacion = Orientacion::Vertical;
    Papel papel = Papel::A4;

    Celda& celda(int fila, int col) { return celdas_[{fila, col}]; }
    const Celda* buscar(int fila, int col) const;
    QString texto(int fila, int col) const;  // what a reader sees in the cell, "" when empty
    void escribir(int fila, int col, const QVariant& valor, bool negrita = false, double tamano = 0);

    void combinar(const Rango& r) { combinadas_.append({r}); }
    void bordear(const Rango& r, unsigned bordes, Grosor g) { bordes_.append({r, bordes, g}); }
    void anchoColumna(int col, double caracteres) { anchos_[col] = caracteres; }
    // Row fila opens a new printed page. Only the printed pages break there: the workbook keeps
    // the spreadsheet's own paging.
    void saltoDePagina(int fila) { saltos_.append(fila); }

    const QMap<QPair<int, int>, Celda>& celdas() const { return celdas_; }
    const QVector<Combinada>& combinadas() const { return combinadas_; }
    const QVector<Bordes>& bordes() const { return bordes_; }
    const QMap<int, double>& anchos() const { return anchos_; }
    const QVector<int>& saltos() const { return saltos_; }
    int filas() const;     // one past the last written row, the body left out
    int columnas() const;  // one past the last written column, the body left out

    // A long list's rows, when the sheet has them; shared by the copies of the sheet.
    std::shared_ptr<const Cuerpo> cuerpo;

private:
    QMap<QPair<int, int>, Celda> celdas_;
    QVector<Combinada> combinadas_;
    QVector<Bordes> bordes_;
    QMap<int, double> anchos_;
    QVector<int> saltos_;
};

// A value a spreadsheet keeps as a number (and prints right-aligned), not as text.
bool EsNumero(const QVariant& v);

// A whole number (a key, a ticket number, a count) goes in as a number, as a value typed into the
// cell would; any other text as text.
QVariant NumeroOTexto(const QString& texto);

// A row with cells, as the writers go through a sheet: its columns in order.
struct FilaDeHoja {
    int fila = 0;
    qint64 clave = 0;  // a body row's key
    QVector<std::pair<int, const Celda*>> celdas;
};

// Where a body is read again from: its rows after the key clave, the first of them on row fila.
struct Reanudar {
    int fila = 0;
    qint64 clave = 0;
};

// Visits the rows with cells from desde to hasta in order, the head's and then the body's read a
// page at a time (from r when given: the rows before desde are read and passed over). Stops when f
// returns false, and then returns false.
bool RecorrerFilas(const Hoja& h, const std::function<bool(const FilaDeHoja&)>& f, int desde = 0,
                   int hasta = std::numeric_limits<int>::max(), const std::optional<Reanudar>& r = std::nullopt);

// The sheet with its body's rows written as cells and its frame as a border: what a short list is.
Hoja Entera(const Hoja& h);
