/*
 * Builds the service screen: a grid of all services, fields and lists for a new one, and a frame
 * of weekday boxes for the service last double-clicked. Form_Load fills the grid, the sector list
 * and the form list from the session, and Sector_Click fills the route list. Agrega_Click reads
 * those widgets, stores a new service and reloads everything. A double-click in the grid sets
 * elegido_ and enables the frame, whose boxes Modd_Click writes back for that service. CHD_Click
 * and Desactiva_Click keep the seven day boxes and the Desactivar box in step, and Actualizando
 * stops their signals from feeding each other.
 */
#include "ABMServicios.h"

#include "Contexto.h"
#include "controls/Controles.h"
#include "controls/Etiqueta.h"
#include "controls/Grilla.h"
#include "data/Formularios.h"
#include "data/Sectores.h"
#include "data/Servicios.h"
#include "startup/Sesion.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

// The key of the selected line, -1 when nothing is selected.
qint16 ClaveElegida(const QListWidget* l)
{
    // A list can have a current item that is not selected, so both are checked; an unselected list
    // gives -1, which Agrega_Click treats as nothing chosen.
    const QListWidgetItem* i = l->currentItem();
    return i && i->isSelected() ? servicios::ClaveDeLinea(i->text()) : qint16(-1);
}

}  // namespace

ABMServicios::ABMServicios(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("ABMServicios"));
    setWindowTitle(QStringLiteral("ABM de Servicios"));

    Servicios = Control(this, QStringLiteral("Servicios"), new Grilla);
    PID = Control(this, QStringLiteral("PID"), new QLabel);
    Hora = Control(this, QStringLiteral("Hora"), new QLineEdit);
    Origen = Control(this, QStringLiteral("Origen"), new QLineEdit);
    Destino = Control(this, QStringLiteral("Destino"), new QLineEdit);
    for (QLineEdit* e : {Hora, Origen, Destino})
        e->setMaxLength(255);
    QLabel* Label1 = Etiqueta(this, QStringLiteral("Label1"),
                              QStringLiteral("PID         Horario          Origen           Destino             Ruta   "
                                             "                                   Formulario"),
                              Hora);
    Sector = Control(this, QStringLiteral("Sector"), new QListWidget);
    QLabel* Label2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Sector"), Sector);
    Ruta = Control(this, QStringLiteral("Ruta"), new QListWidget);
    Formularios = Control(this, QStringLiteral("Formularios"), new QListWidget);
    // One caption heads the whole row of fields: each is named by its words.
    Servicios->setAccessibleName(QStringLiteral("Servicios"));
    Origen->setAccessibleName(QStringLiteral("Origen"));
    Destino->setAccessibleName(QStringLiteral("Destino"));
    Ruta->setAccessibleName(QStringLiteral("Ruta"));
    Formularios->setAccessibleName(QStringLiteral("Formulario"));
    auto* Agrega = Control(this, QStringLiteral("Agrega"), new QPushButton(QStringLiteral("Agregar")));
    auto* Command1 = Control(this, QStringLiteral("Command1"), new QPushButton(QStringLiteral("Salir")));

    Frame1 = Control(this, QStringLiteral("Frame1"),
                     new QGroupBox(QStringLiteral("LOS DÍAS REPRESENTADOS AQUI, NO CIRCULA EL SERVICIO")));
    // Index k means the same weekday here, in CHD, in the day flags read in Servicios_DblClick and
    // in the flags Modd_Click sends, starting at Monday.
    const char* const dias[] = {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"};
    auto* marco = new QHBoxLayout(Frame1);
    for (int k = 0; k < 7; ++k) {
        CHD[k] = Control(Frame1, QStringLiteral("CHD(%1)").arg(k), new QCheckBox(QString::fromLatin1(dias[k])));
        marco->addWidget(CHD[k]);
        // Every day box reports to CHD_Click, which works Desactiva out again from all seven.
        connect(CHD[k], &QCheckBox::toggled, this, &ABMServicios::CHD_Click);
    }
    Desactiva = Control(Frame1, QStringLiteral("Desactiva"), new QCheckBox(QStringLiteral("Desactivar servicio")));
    auto* Modd = Control(Frame1, QStringLiteral("Modd"), new QPushButton(QStringLiteral("Modificar dias")));
    marco->addWidget(Desactiva);
    marco->addWidget(Modd);

    auto* g = new QGridLayout(this);
    g->addWidget(Servicios, 0, 0, 1, 6);
    g->addWidget(Label1, 1, 0, 1, 6);
    g->addWidget(PID, 2, 0);
    g->addWidget(Hora, 2, 1);
    g->addWidget(Origen, 2, 2);
    g->addWidget(Destino, 2, 3);
    g->addWidget(Ruta, 2, 4, 3, 1);
    g->addWidget(Formularios, 2, 5, 3, 1);
    g->addWidget(Label2, 3, 0);
    g->addWidget(Sector, 3, 1, 2, 3);
    g->addWidget(Frame1, 5, 0, 1, 6);
    g->addWidget(Agrega, 6, 4);
    g->addWidget(Command1, 6, 5);
    resize(TwipsAPixeles(this, 10000), TwipsAPixeles(this, 7000));

    connect(Sector, &QListWidget::currentRowChanged, this, &ABMServicios::Sector_Click);
    connect(Servicios, &Grilla::DblClick, this, &ABMServicios::Servicios_DblClick);
    connect(Desactiva, &QCheckBox::toggled, this, &ABMServicios::Desactiva_Click);
    connect(Modd, &QPushButton::clicked, this, &ABMServicios::Modd_Click);
    connect(Agrega, &QPushButton::clicked, this, &ABMServicios::Agrega_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    // Form_Load runs once here and again after each successful addition.
    Form_Load();
}

void ABMServicios::Form_Load()
{
    // After an addition a service must be chosen again before its weekdays can be written.
    Frame1->setEnabled(false);
    elegido_ = 0;
    Servicios->setRows(1);
    Servicios->setCols(6);
    const QStringList encabezados{QStringLiteral("PID"),     QStringLiteral("Horario"),    QStringLiteral("Origen"),
                                  QStringLiteral("Destino"), QStringLiteral("Formulario"), QStringLiteral("Sector")};
    const int anchos[] = {1000, 1500, 1200, 1200, 800, 1800};
    for (int c = 0; c < 6; ++c) {
        Servicios->setTextMatrix(0, c, encabezados[c]);
        Servicios->setColWidth(c, anchos[c]);
    }
    Sector->clear();
    Formularios->clear();
    Protegido(ctx_, this, [&] {
        const ListaServicios l = servicios::ListarServicios(ctx_.sesion);
        QHash<qint16, QString> nombres;  // many services share a sector: one lookup each
        QVector<QStringList> filas;
        for (int i = 0; i < l.Cantidad; ++i) {
            const ServicioReg& r = l.Reg[i];
            if (!nombres.contains(r.Codigo))
                nombres.insert(r.Codigo, sectores::NombreSector(ctx_.sesion, r.Codigo));
            // Each row holds PID, time, origin, destination, form and the sector as its code, a
            // space and its name; the name is read once per code through the hash.
            filas.append({QString::number(r.PID), r.Horario, r.Origen, r.Destino, r.Formula,
                          QString::number(r.Codigo) + QLatin1Char(' ') + nombres.value(r.Codigo)});
        }
        Servicios->AddItems(filas);
        const ListaSectores s = sectores::ListarSectores(ctx_.sesion);
        // The loop runs through index Cantidad inclusive, as the sector screen's list does, and
        // pads each PID to three digits, so 7 is listed as 007 before the centre name.
        for (int i = 0; i <= s.Cantidad; ++i)
            Sector->addItem(QStringLiteral("%1 %2").arg(s.PID[i], 3, 10, QLatin1Char('0')).arg(s.CENTRO[i]));
        const ListaFormularios f = formularios::ListarFormularios(ctx_.sesion, 0);
        for (int i = 0; i < f.Cantidad; ++i)
            Formularios->addItem(f.Reg[i].formulario);
    });
    // The number shown for a new service comes from the grid's row count after the services are
    // added, padded to three digits, e.g. 12 rows show 012; it is set whether or not the block
    // above completed.
    PID->setText(QStringLiteral("%1").arg(Servicios->Rows(), 3, 10, QLatin1Char('0')));
}

void ABMServicios::Sector_Click(int fila)
{
    // -1 arrives when the list is cleared or loses its current row, and then there is nothing to
    // load.
    if (fila < 0)
        return;
    Protegido(ctx_, this, [&] {
        // The route list is read whole, without using the chosen row; an empty result leaves the
        // routes already listed in place.
        const QStringList rutas = servicios::ListarRutas(ctx_.sesion);
        if (!rutas.isEmpty()) {
            Ruta->clear();
            Ruta->addItems(rutas);
        }
    });
}

void ABMServicios::Servicios_DblClick()
{
    const int f = Servicios->Row();
    // Row 0 is the header, so only rows 1 and up load a service; the day boxes below are read in
    // either case, from the number PID shows.
    if (f >= 1 && f < Servicios->Rows()) {
        Frame1->setEnabled(true);
        elegido_ = static_cast<qint16>(Servicios->TextMatrix(f, 0).toInt());
        // Here the number is padded to two digits, e.g. 7 shows as 07, while Form_Load pads to
        // three.
        PID->setText(QStringLiteral("%1").arg(elegido_, 2, 10, QLatin1Char('0')));
        Hora->setText(Servicios->TextMatrix(f, 1));
        Origen->setText(Servicios->TextMatrix(f, 2));
        Destino->setText(Servicios->TextMatrix(f, 3));
    }
    Protegido(ctx_, this, [&] {
        // Setting each box fires CHD_Click, so Desactiva ends checked only when all seven day
        // flags come back nonzero.
        const DiasServicio d = servicios::LeerDiasServicio(ctx_.sesion, static_cast<qint16>(PID->text().toInt()));
        for (int k = 0; k < 7; ++k)
            CHD[k]->setChecked(d.Dia[k] != 0);
    });
}

void ABMServicios::CHD_Click()
{
    // Desactiva_Click sets all seven boxes and each toggle lands here; the flag keeps those calls
    // from rewriting Desactiva half way through.
    if (Actualizando)
        return;
    Actualizando = true;
    // Without the flag, setting Desactiva would run Desactiva_Click and copy its state back to all
    // boxes: unchecking Monday alone would clear Desactiva and then clear the other six days too.
    Desactiva->setChecked(std::all_of(CHD.begin(), CHD.end(), [](const QCheckBox* c) { return c->isChecked(); }));
    Actualizando = false;
}

void ABMServicios::Desactiva_Click()
{
    if (Actualizando)
        return;
    Actualizando = true;
    // Checking Desactiva marks every day as one without service; unchecking it clears all seven.
    for (QCheckBox* c : CHD)
        c->setChecked(Desactiva->isChecked());
    Actualizando = false;
}

void ABMServicios::Modd_Click()
{
    // No service has been double-clicked since the last load, so there is nothing to write.
    if (elegido_ == 0)
        return;
    // A checked box means the service does not run that day, as the frame title says.
    std::array<bool, 7> sinServicio{};
    for (int k = 0; k < 7; ++k)
        sinServicio[k] = CHD[k]->isChecked();
    // The Desactivar box goes along as its own flag beside the seven days.
    Protegido(ctx_, this,
              [&] { servicios::ModificarDiasServicio(ctx_.sesion, elegido_, sinServicio, Desactiva->isChecked()); });
}

void ABMServicios::Agrega_Click()
{
    const qint16 sector = ClaveElegida(Sector);
    const qint16 ruta = ClaveElegida(Ruta);
    // The form is sent as its text, so only its selection is checked, not a key.
    const bool formulario = Formularios->currentItem() && Formularios->currentItem()->isSelected();
    // Fields that are blank after trimming count as empty, but the untrimmed text is what gets
    // stored.
    if (Hora->text().trimmed().isEmpty() || Origen->text().trimmed().isEmpty() || Destino->text().trimmed().isEmpty()
        || sector < 0 || ruta < 0 || !formulario) {
        ctx_.mensajes.Mostrar(this, QStringLiteral("No se puede cargar datos vacios o no seleccionados"));
        return;
    }
    const bool ok = Protegido(ctx_, this, [&] {
        servicios::AgregarServicio(ctx_.sesion, sector, Hora->text(), Origen->text(), Destino->text(),
                                   Formularios->currentItem()->text(), ruta);
    });
    // On failure the fields keep what was typed so it can be corrected.
    if (!ok)
        return;
    // The reload refills the sector and form lists with no row chosen and disables the day frame;
    // with Ruta cleared, a sector must be clicked again before routes are listed.
    Form_Load();
    Hora->clear();
    Origen->clear();
    Destino->clear();
    Ruta->clear();
}
