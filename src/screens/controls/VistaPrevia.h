#pragma once

#include "report/Hoja.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class Mensajes;
class PaginasHoja;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

// "Vista previa de impresión": the pages of a sheet as they will print, one at a time, drawn when
// shown; from here the clerk prints through the system's dialog, saves a PDF or, when the screen
// allows it, exports the workbook. PageUp and PageDown turn the pages wherever the focus is.
class VistaPrevia : public QDialog {
    Q_OBJECT

public:
    // nombre: the document's name, the PDF's proposed file name without its extension.
    VistaPrevia(Mensajes& mensajes, Hoja hoja, const QString& nombre, QWidget* padre = nullptr);
    ~VistaPrevia() override;

    // Shows "Exportar excel", which runs exportar.
    void PermitirExcel(std::function<void()> exportar);

    int Pagina() const;  // from 1
    int Paginas() const;
    void IrA(int pagina);
    // The page as shown, at the zoom chosen.
    QImage ImagenActual() const { return imagen_; }

    void Imprimir();
    void GuardarPdf();

protected:
    // The zooms that fit the page follow the view's size.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Construir();
    void Mostrar();
    double Zoom() const;  // screen pixels per page point

    Mensajes& mensajes_;
    const Hoja hoja_;
    const QString nombre_;
    std::unique_ptr<PaginasHoja> paginas_;
    QImage imagen_;

    QPushButton* cmdAnterior;
    QPushButton* cmdSiguiente;
    QSpinBox* txtPagina;
    QLabel* lblPaginas;
    QComboBox* cboZoom;
    QPushButton* cmdImprimir;
    QPushButton* cmdGuardarPdf;
    QPushButton* cmdExportarExcel;
    QPushButton* cmdCerrar;
    QScrollArea* desplazamiento;
    QLabel* lblPagina;
};
