#pragma once

#include "Hoja.h"

#include <QString>

// Saves a sheet as an .xlsx workbook.
namespace escritor_xlsx {

// Writes the workbook at ruta; false with error filled when the file could not be written.
bool Guardar(const Hoja& hoja, const QString& ruta, QString* error = nullptr);

// A fresh file name in a new temporary folder, such as /tmp/librecos-XXXX/nombre.xlsx.
QString RutaTemporal(const QString& nombre);

}  // namespace escritor_xlsx
