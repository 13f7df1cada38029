#pragma once

#include <QtGlobal>

class Sesion;

// The long lists as the screens read them: how soon the first screenful shows, how long the rest
// takes to come in, and what reading a row costs against the driver alone on the same rows.
// Prints its table; returns whether every target was met.
bool MedirListas(const Sesion& s);

// The ledger with its dates blank exported as the ledger view exports it (up to the key tope, 0
// for all): the workbook written and the printed pages laid out, with the time each took and the
// peak memory (ru_maxrss) above what the program held before. entera: the sheet held whole first,
// as exports were made before the rows were streamed. Returns whether the memory stayed within
// 300 MB.
bool MedirExportacion(const Sesion& s, qint64 tope, bool entera);
