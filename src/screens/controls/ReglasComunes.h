#pragma once

// Rules every screen follows without doing anything itself, present and future, installed once
// for the whole program when the window registry starts:
// - Enter presses the focused command button, as the offices' keyboard habits expect;
// - Enter on the current row of a list does what a double click on it does;
// - a control that takes the focus inside a scroll area is scrolled into view;
// - a window keeps its caption as its name while minimised (the icon text follows the title).
void InstalarReglasComunes();

class QKeyEvent;

// Return or Enter, alone or from the keypad.
bool EsTeclaEnter(const QKeyEvent* k);
