/*
 * Assigns one or two free stock ranges of a service's ticket form to that service, as booklets for
 * a travel date under one serial. HDF and FijarFecha fill the service and date. CargarBoletos
 * lists the session's RangosLibres, one line per range, in the same order, so row i is Reg[i].
 * Ranges move to ListaSel by double click or by typing their first ticket in BASIGN, and chosen
 * lines are parsed back by RangoDeLinea. GuardarAsignacion checks the date and serial, then calls
 * Asignar. If another office has taken a range, that line is dropped and the free list is read
 * again.
 */
#include "Asignacion.h"

#include "Contexto.h"
#include "controls/Etiqueta.h"
#include "data/Cifras.h"
#include "data/Fechas.h"
#include "data/Librecos.h"
#include "startup/Sesion.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// A range line: "0007 - 1001 - 1050", the range key in four digits, first and last ticket.
QString Linea(const LibrecoReg& r)
{
    // Desde and Hasta are inserted as they are; only PID is padded.
    return QStringLiteral("%1 - %2 - %3").arg(r.PID, 4, 10, QLatin1Char('0')).arg(r.Desde, r.Hasta);
}

// Piece n of a range line, blanks removed.
QString Pieza(const QString& linea, int n)
{
    // Pieza("0007 - 1001 - 1050", 1) is "1001".
    return linea.section(QLatin1Char('-'), n, n).remove(QLatin1Char(' '));
}

// A line read back; key 0 when it cannot be read.
librecos::RangoElegido RangoDeLinea(const QString& linea)
{
    bool ok[3] = {};
    const librecos::RangoElegido r{Pieza(linea, 0).toInt(&ok[0]), Pieza(linea, 1).toInt(&ok[1]),
                                   Pieza(linea, 2).toInt(&ok[2])};
    // A default RangoElegido stands for an unreadable line. Asignar treats its pid of 0 as
    // failure.
    return ok[0] && ok[1] && ok[2] ? r : librecos::RangoElegido{};
}

// The serial with at least six digits: 42 is 000042, 0001234567 is 1234567.
QString SeisCifras(const QString& cifras)
{
    QString t = cifras;
    // Leading zeros are stripped but one character is kept: "0" becomes "0", then "000000".
    // rightJustified never cuts, so more than six digits stay as they are.
    while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    return t.rightJustified(6, QLatin1Char('0'));
}

}  // namespace

Asignacion::Asignacion(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Asignacion"));
    setWindowTitle(QStringLiteral("Asignacion de librecos"));
    Construir();
    // DATO[0] is the value under the SECTOR caption (see the layout below).
    DATO[0]->setText(ctx_.sesion.estado.SectorActual);
}

void Asignacion::Construir()
{
    const char* titulos[5] = {"HORARIO", "DESTINO", "FORMULA", "SECTOR", "ORIGEN"};
    for (int i = 0; i < 5; ++i) {
        LBLDATO[i] = Etiqueta(this, QStringLiteral("LBLDATO(%1)").arg(i), QString::fromLatin1(titulos[i]));
        DATO[i] = Etiqueta(this, QStringLiteral("DATO(%1)").arg(i), QString());
    }
    // Caption k stands over value k: SECTOR, HORARIO, ORIGEN, DESTINO, FORMULA from left to right.
    const int etiquetas[5] = {3, 0, 4, 1, 2};
    // DATO[i] is not the value for LBLDATO[i]. For example, k = 2 puts LBLDATO[4] (ORIGEN) over
    // DATO[4], but k = 3 puts LBLDATO[1] (DESTINO) over DATO[2]. HDF writes horario, destino,
    // formula and origen into DATO[1] to DATO[4].
    const int valores[5] = {0, 1, 4, 2, 3};
    auto* g = new QGridLayout(this);
    for (int k = 0; k < 5; ++k) {
        LBLDATO[etiquetas[k]]->setBuddy(DATO[valores[k]]);
        g->addWidget(LBLDATO[etiquetas[k]], 0, k);
        g->addWidget(DATO[valores[k]], 1, k);
    }
    Fecha = Etiqueta(this, QStringLiteral("Fecha"), QString());
    QLabel* lblFecha = Etiqueta(this, QStringLiteral("LBLFECHA"), QStringLiteral("FECHA"));
    lblFecha->setBuddy(Fecha);
    g->addWidget(lblFecha, 2, 0);
    g->addWidget(Fecha, 2, 1);

    ListaBoletos = new QListWidget(this);
    ListaBoletos->setObjectName(QStringLiteral("ListaBoletos"));
    ListaSel = new QListWidget(this);
    ListaSel->setObjectName(QStringLiteral("ListaSel"));
    // Neither list has a caption of its own: they are named by what they hold.
    ListaBoletos->setAccessibleName(QStringLiteral("Librecos libres"));
    ListaSel->setAccessibleName(QStringLiteral("Librecos a asignar"));
    // About four lines high, since at most two ranges can be chosen.
    ListaSel->setMaximumHeight(ListaSel->fontMetrics().height() * 4);
    g->addWidget(ListaBoletos, 3, 0, 1, 3);
    g->addWidget(ListaSel, 3, 3, 1, 2, Qt::AlignTop);

    BASIGN = new QLineEdit(this);
    BASIGN->setObjectName(QStringLiteral("BASIGN"));
    Nserie = new QLineEdit(this);
    Nserie->setObjectName(QStringLiteral("Nserie"));
    QLabel* label1 = Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Buscar desde"));
    label1->setBuddy(BASIGN);
    QLabel* label2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("NRO SERIE"));
    label2->setBuddy(Nserie);
    g->addWidget(label1, 4, 0);
    g->addWidget(BASIGN, 4, 1);
    g->addWidget(label2, 4, 3);
    g->addWidget(Nserie, 4, 4);

    CmdGuardar = new QPushButton(QStringLiteral("ASIGNAR LIBRECOS"), this);
    CmdGuardar->setObjectName(QStringLiteral("CmdGuardar"));
    salir = new QPushButton(QStringLiteral("SALIR"), this);
    salir->setObjectName(QStringLiteral("salir"));
    g->addWidget(CmdGuardar, 5, 0, 1, 2);
    g->addWidget(salir, 5, 4);

    connect(ListaBoletos, &QListWidget::itemDoubleClicked, this, &Asignacion::ListaBoletos_DblClick);
    connect(ListaSel, &QListWidget::itemDoubleClicked, this, &Asignacion::ListaSel_DblClick);
    connect(BASIGN, &QLineEdit::returnPressed, this, &Asignacion::BASIGN_Enter);
    connect(Nserie, &QLineEdit::returnPressed, this, [this] {
        Nserie_LostFocus();
        // Moving the focus fires a FocusOut, so Nserie_LostFocus runs a second time. It leaves the
        // text unchanged: "000042" strips to "42" and pads back to "000042".
        BASIGN->setFocus();
    });
    Nserie->installEventFilter(this);
    connect(CmdGuardar, &QPushButton::clicked, this, &Asignacion::GuardarAsignacion);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
}

void Asignacion::CargarBoletos()
{
    ListaBoletos->clear();
    const ListaLibrecos& rangos = ctx_.sesion.estado.RangosLibres;
    // All lines in one step: an assistive tool hears of one change to the list, not of one per range.
    QStringList lineas;
    // Rows are added in RangosLibres order, which BASIGN_Enter depends on when it maps a range
    // index to a row.
    for (int i = 0; i < rangos.Cantidad; ++i)
        lineas << Linea(rangos.Reg[i]);
    ListaBoletos->addItems(lineas);
    Ventanas::Traer(this);
}

void Asignacion::HDF(const QString& horario, const QString& destino, const QString& formula, const QString& origen,
                     qint16 numeroServicio)
{
    // The grid stays open under this screen: ranges chosen for another service do not follow.
    if (numeroServicio != NroServicioSel || formula != DATO[3]->text())
        ListaSel->clear();
    DATO[1]->setText(horario);
    DATO[2]->setText(destino);
    DATO[3]->setText(formula);
    DATO[4]->setText(origen);
    // The origin is kept in DATO[4] for Asignar, but it and its caption are hidden.
    DATO[4]->hide();
    LBLDATO[4]->hide();
    Ventanas::Traer(this);
    NroServicioSel = numeroServicio;
}

void Asignacion::FijarFecha(const QString& fecha)
{
    Fecha->setText(fecha);
}

void Asignacion::ListaBoletos_DblClick()
{
    QListWidgetItem* elegido = ListaBoletos->currentItem();
    if (!elegido)
        return;
    // At most two chosen lines. A duplicate is checked only when one line is already there, since
    // the two-line limit stops any later case.
    if (ListaSel->count() >= 2) {
        ctx_.mensajes.Mostrar(
            this, QStringLiteral("No se pueden cargar mas de dos librecos a la vez.\nBorre uno y reintente"));
        return;
    }
    if (ListaSel->count() == 1) {
        ListaSel->setCurrentRow(0);
        if (ListaSel->item(0)->text() == elegido->text()) {
            ctx_.mensajes.Informar(this, QStringLiteral("Libreco ya cargado"), QStringLiteral("Librecos Ormalux"));
            return;
        }
    }
    ListaSel->addItem(elegido->text());
}

void Asignacion::ListaSel_DblClick()
{
    if (ListaSel->count() == 0 || !ListaSel->currentItem())
        return;
    const auto r =
        ctx_.mensajes.Mostrar(this, QStringLiteral("Está seguro que desea quitar el libreco seleccionado?"),
                              Mensajes::Icono::Ninguno, Mensajes::Botones::SiNo, QStringLiteral("Borrar asignacion"));
    // Every answer other than No removes the line. takeItem gives up ownership, so the item is
    // deleted here.
    if (r != Mensajes::Respuesta::No)
        delete ListaSel->takeItem(ListaSel->currentRow());
}

// The first Enter selects the range that starts at the typed ticket; a second one adds it.
void Asignacion::BASIGN_Enter()
{
    const QString t = BASIGN->text();
    if (!cifras::SoloCifras(t))
        return;
    const QListWidgetItem* actual = ListaBoletos->currentItem();
    // The second Enter is recognised because the selected row's first ticket equals the typed
    // text. If no range starts there, nothing changes.
    if (actual && actual->isSelected() && Pieza(actual->text(), 1) == t) {
        ListaBoletos_DblClick();
        return;
    }
    const ListaLibrecos& rangos = ctx_.sesion.estado.RangosLibres;
    // Bounded by both the range count and the list rows, since row i is used for Reg[i].
    for (int i = 0; i < rangos.Cantidad && i < ListaBoletos->count(); ++i) {
        if (rangos.Reg[i].Desde == t) {
            ListaBoletos->setCurrentRow(i);
            return;
        }
    }
}

void Asignacion::Nserie_LostFocus()
{
    const QString t = Nserie->text().trimmed();
    if (t.isEmpty())
        return;
    // Digits are kept in six-digit form. Anything else is cleared with a message; a blank box is
    // left alone.
    if (cifras::SoloCifras(t)) {
        Nserie->setText(SeisCifras(t));
        return;
    }
    // Emptied before the message, so that the message taking the focus finds nothing to check.
    Nserie->clear();
    ctx_.mensajes.Informar(this, QStringLiteral("NUMERO DE SERIE INCORRECTO"));
}

bool Asignacion::eventFilter(QObject* objeto, QEvent* e)
{
    // Going to another window (a message, another screen) is not leaving the box.
    if (objeto == Nserie && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
        // These two reasons mean the focus went to another window, so the serial is not checked
        // then.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            Nserie_LostFocus();
    }
    return QWidget::eventFilter(objeto, e);
}

void Asignacion::Error(const QString& texto)
{
    ctx_.mensajes.Informar(this, texto, QStringLiteral("Error"));
    // After any error the focus goes back to the serial box.
    Nserie->setFocus();
}

void Asignacion::GuardarAsignacion()
{
    const QDate fecha = fechas::LeerFecha(Fecha->text());
    if (!fecha.isValid()) {
        Error(QStringLiteral("Formato de fecha incorrecto"));
        return;
    }
    const QString serie = Nserie->text().trimmed();
    if (!cifras::SoloCifras(serie)) {
        Error(QStringLiteral("Ingrese un Nro de serie"));
        return;
    }
    // The box shows the normalised serial before it is parsed. When the number is rejected, the
    // user sees that normalised form.
    Nserie->setText(SeisCifras(serie));
    const auto numero = librecos::NumeroSerie(Nserie->text());
    if (!numero) {
        Error(QStringLiteral("El Nro de serie admite hasta 8 cifras"));
        return;
    }
    // If Asignar fails, the screen stays open with its lists. On success Guardada comes first,
    // then close(), whose closeEvent emits Descargada.
    if (!Asignar(*numero, fecha))
        return;
    emit Guardada();
    close();
}

// Stores a booklet for every chosen range, all or none; false when the screen is to stay open.
bool Asignacion::Asignar(qint32 numeroSerie, const QDate& fecha)
{
    QVector<librecos::RangoElegido> rangos;
    for (int i = 0; i < ListaSel->count(); ++i) {
        rangos.append(RangoDeLinea(ListaSel->item(i)->text()));
        // One unreadable line stops the whole save without a message.
        if (rangos.last().pid == 0)
            return false;
    }
    if (rangos.isEmpty())
        return true;
    // The field order is date, time, origin, destination, service number, formula as a short, and
    // serial.
    const librecos::DatosAsignacion d{fecha,          DATO[1]->text(),           DATO[4]->text(), DATO[2]->text(),
                                      NroServicioSel, DATO[3]->text().toShort(), numeroSerie};
    std::optional<librecos::RangoElegido> ocupado;
    if (!Protegido(ctx_, this, [&] { ocupado = librecos::AsignarLibrecos(ctx_.sesion, d, rangos); }))
        return false;
    if (!ocupado)
        return true;
    int fila = 0;
    // The rejected range is found by its key among the parsed lines. The row with the same index
    // in ListaSel is the line to remove.
    while (rangos[fila].pid != ocupado->pid)
        ++fila;
    const QString linea = ListaSel->item(fila)->text();
    ctx_.mensajes.Informar(this,
                           QStringLiteral("El libreco %1 ya no está libre: otra oficina lo asignó o lo borró.\n"
                                          "No se guardó ninguna asignación.")
                               .arg(linea),
                           QStringLiteral("Error"));
    delete ListaSel->takeItem(fila);
    Protegido(ctx_, this, [&] {
        // The free ranges are read again for the shown formula, then listed, so the choice starts
        // from the current stock.
        ctx_.sesion.estado.RangosLibres = librecos::ListarRangosLibresFormula(ctx_.sesion, DATO[3]->text());
    });
    CargarBoletos();
    return false;
}

void Asignacion::closeEvent(QCloseEvent* e)
{
    // Emitted on every close: after a save, by SALIR, or from the window frame.
    emit Descargada();
    QWidget::closeEvent(e);
}
