#pragma once

#include "Hoja.h"

#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPainter;

// A sheet laid out on printed pages: column widths as the spreadsheet measures them (the default
// font's digit), scaled down when the sheet is wider than the page or a page the layout breaks is
// taller; rows flow onto the next page when one is full, and break where the layout breaks them.
// Each page carries a footer with the print date and its number. Pages are drawn one at a time,
// when asked for: a long list costs the pages looked at, not the pages it has.
class PaginasHoja {
public:
    // The sheet must outlive the pages. papel replaces the sheet's paper (a printer's choice).
    explicit PaginasHoja(const Hoja& hoja, const QDateTime& impreso = QDateTime::currentDateTime(),
                         const std::optional<QPageSize>& papel = std::nullopt);
    ~PaginasHoja();
    PaginasHoja(const PaginasHoja&) = delete;
    PaginasHoja& operator=(const PaginasHoja&) = delete;

    // The paper and its orientation, without margins: each page draws its own.
    QPageLayout Diseno() const;
    QSizeF TamanoEnPuntos() const;
    int Cantidad() const;
    // The rows (from 0) printed on page n, first and last.
    QPair<int, int> Filas(int n) const;
    // The factor applied to the sheet so that it fits the page, 1 when it fits as it is.
    double Escala() const;

    // Draws page n (from 0) from the paper's top-left corner of the painter's device.
    void Dibujar(QPainter& p, int n) const;

    static QString TextoDeCelda(const Celda& c);

private:
    struct Datos;
    std::unique_ptr<Datos> d_;
};

namespace paginas_hoja {

// Called after each page drawn (1 to total); false stops the work.
using Avance = std::function<bool(int hechas, int total)>;

// Draws pages desde to hasta (from 1; hasta 0 the last) on destino (a printer, a PDF writer),
// whose page layout it sets. False with error filled when the device refused to start or a page,
// or when avance stopped it.
bool Imprimir(const PaginasHoja& paginas, QPagedPaintDevice& destino, QString* error = nullptr,
              const Avance& avance = {}, int desde = 1, int hasta = 0);

// Writes the sheet as a PDF at ruta. The file appears whole or not at all: it is written aside
// and takes its name only when complete, so a failure never leaves a partial file or replaces an
// existing one with half a document.
bool GuardarPdf(const Hoja& hoja, const QString& ruta, QString* error = nullptr, const Avance& avance = {});

}  // namespace paginas_hoja
