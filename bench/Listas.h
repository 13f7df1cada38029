#pragma once

class Sesion;

// The long lists as the screens read them: how soon the first screenful shows, how long the rest
// takes to come in, and what reading a row costs against the driver alone on the same rows.
// Prints its table; returns whether every target was met.
bool MedirListas(const Sesion& s);
