#pragma once

#include "Hoja.h"

#include <QString>

// Saves a sheet as an .xlsx workbook.
namespace escritor_xlsx {

// A spreadsheet's last row is its 1,048,576th.
constexpr int kFilasPorHoja = 1048576;

struct Opciones {
    // A long list goes on over further sheets, named after the first ("Movimientos 2"…), each
    // with the head again: an office exporting the whole list gets every row.
    int filasPorHoja = kFilasPorHoja;
    // A body longer than this is written row by row, its texts kept in each row; a shorter one as
    // a sheet holding every cell, as any other.
    int filasEnMemoria = 5000;
};

// Writes the workbook at ruta; false with error filled when the file could not be written.
// hojas: how many sheets the list took.
bool Guardar(const Hoja& hoja, const QString& ruta, QString* error = nullptr, int* hojas = nullptr,
             const Opciones& opciones = {});

// A fresh file name in a new temporary folder, such as /tmp/librecos-XXXX/nombre.xlsx.
QString RutaTemporal(const QString& nombre);

}  // namespace escritor_xlsx
