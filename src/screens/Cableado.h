#pragma once

class PanelVentas;
class Ventanas;

// The one place that knows every screen: how each is made, and what follows when one announces
// something (a sector chosen, a service chosen, a screen closing). Screens never reach each other.
namespace cableado {

// Registers every screen of the program in the window registry.
void Registrar(Ventanas& v);

// Wires a sales panel to the service picker: "Seleccionar servicio" opens it, the service chosen
// comes back to the panel.
void ConectarVentas(Ventanas& v, PanelVentas& panel);

}  // namespace cableado
