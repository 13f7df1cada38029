#include "BaseDePrueba.h"
#include "Catalogo.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "controls/Grilla.h"
#include "data/Formularios.h"
#include "data/Rutas.h"
#include "data/Sectores.h"
#include "data/Servicios.h"
#include "data/Stock.h"
#include "data/Usuarios.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

namespace {

// Whether anything listens to a signal of o; QObject tells only itself and its subclasses.
struct Oyentes : QObject {
    static bool Hay(const QObject* o, const QMetaMethod& senal) { return (o->*(&Oyentes::isSignalConnected))(senal); }
};

// The smallest desktop the offices use.
const QSize kEscritorio(1366, 768);

constexpr int kLibrecosAsignados = 1800;
constexpr int kLibrecosRendidos = 1200;
constexpr int kRangosLibres = 600;

// Years of work: 50 ticket forms, 40 sectors and routes, 120 services, users, stock, and one name,
// detail and place of every kind as long as a text may be.
void Abundancia(BaseDePrueba& b)
{
    Sesion& s = b.sesion();
    const QString largo = QStringLiteral("Terminal de Omnibus ").repeated(13).left(255);
    for (int f = 0; f < 50; ++f)
        formularios::AgregarFormulario(s, QString::number(100 + f), f == 7 ? largo : QStringLiteral("Ida y vuelta"), 1);
    for (int k = 0; k < 40; ++k) {
        sectores::AgregarSector(s, k == 3 ? largo : QStringLiteral("Terminal %1").arg(k), 1, 2);
        rutas::AgregarRuta(s, k == 5 ? largo : QStringLiteral("Ruta %1").arg(k));
    }
    for (int k = 0; k < 120; ++k) {
        const auto clave = static_cast<qint16>(k % 40 + 1);  // sector and route
        servicios::AgregarServicio(s, clave, QStringLiteral("%1:30").arg(k % 24, 2, 10, QLatin1Char('0')),
                                   k == 9 ? largo : QStringLiteral("Norte"), k == 10 ? largo : QStringLiteral("Sur"),
                                   QString::number(100 + k % 50), clave);
    }
    for (int u = 0; u < 20; ++u) {
        UsuarioReg r;
        r.Nusuario = QStringLiteral("usuario%1").arg(u);
        r.Nombre = u == 2 ? largo : QStringLiteral("Usuario %1").arg(u);
        r.Contra = QStringLiteral("clave%1").arg(u);
        r.Nivel = 1;
        usuarios::AgregarUsuario(s, r);
    }
    for (int r = 0; r < 20; ++r)
        stock::GuardarRango(s, 100000001 + 50 * r, 100000050 + 50 * r, QStringLiteral("100"));
}

// Booklets handed out over the years, in one statement each: kLibrecosAsignados untouched, then
// kLibrecosRendidos whose first ten tickets are settled, and kRangosLibres free ranges.
void MuchosLibrecos(BaseDePrueba& b)
{
    const QString numeros =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
    const int librecos = kLibrecosAsignados + kLibrecosRendidos;
    const QDate dia(2026, 3, 2);
    b.Sql("INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) " + numeros +
              "SELECT i, 110000001 + 50 * i + CASE WHEN i > ? THEN 10 ELSE 0 END, 110000050 + 50 * i, '110', 1, ?, i "
              "FROM n",
          {librecos, kLibrecosAsignados, dia});
    b.Sql("INSERT INTO Librecos (PID, FECHA, HORA, ORIGEN, DESTINO, DESDE, HASTA, FORMULA, NRSERIE, nrointerno, "
          "conductor1, conductor2) " + numeros +
              "SELECT i, ?, '08:30', 'Norte', 'Sur', 110000001 + 50 * i, 110000050 + 50 * i, 110, 9000000 + i, 44, "
              "301, 302 FROM n",
          {librecos, dia});
    b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) " + numeros
              + "SELECT i, ?, 1, i, i FROM n",
          {librecos, dia});
    b.Sql("INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) " + numeros
              + "SELECT ? + i, 120000001 + 50 * i, 120000050 + 50 * i, '120', 0, ?, 0 FROM n",
          {kRangosLibres, librecos, dia});
}

// Each shown window past the desktop: the size it has and the least it needs, and at opening also
// the size it asks for (a wide list chosen later may ask for more, scrolling what does not fit).
QStringList MasGrandesQueElEscritorio(const QString& momento, bool abriendo)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList fuera;
    for (QWidget* v : QApplication::topLevelWidgets()) {
        if (!v->isVisible())
            continue;
        QList<std::pair<const char*, QSize>> medidas{{"size", v->size()}, {"minimumSizeHint", v->minimumSizeHint()}};
        if (abriendo)
            medidas.append({"sizeHint", v->sizeHint()});
        for (const auto& [que, tam] : medidas) {
            if (tam.width() > kEscritorio.width() || tam.height() > kEscritorio.height())
                fuera << QStringLiteral("%1 %2, %3 %4x%5")
                             .arg(v->objectName(), momento, que)
                             .arg(tam.width())
                             .arg(tam.height());
        }
    }
    return fuera;
}

}  // namespace

// Every screen at the size it opens with: each field, list, grid and calendar has a name for
// assistive tools, a label reads its own text, no grid hides a column, no caption is cut, and a
// minimised window keeps its caption as its name. Every option, check box or checkable button
// does its work from its change of state, so an assistive tool's action does what a click does.
// On years of data every screen still fits the desktop, and long lists reach the grid in one step.
class TstPantallas : public QObject {
    Q_OBJECT

    static QString Nombre(QObject* o)
    {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
        return i ? i->text(QAccessible::Name) : QString();
    }

    // Controls a person fills or picks from; what sits inside a calendar, combo box or view belongs to it.
    static bool NecesitaNombre(QWidget* w, QWidget* pantalla)
    {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractItemView*>(w)
            && !qobject_cast<QCalendarWidget*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            return false;
        for (QWidget* p = w->parentWidget(); p && p != pantalla; p = p->parentWidget()) {
            if (qobject_cast<QCalendarWidget*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p))
                return false;
        }
        return true;
    }

    static QString Leyenda(QWidget* w)
    {
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->wordWrap() ? QString() : l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        return {};
    }

    // Whether the label reads out whatever text it is given: a probe replaces its text for a moment.
    static bool LeeSuTexto(QLabel* l)
    {
        const QString texto = l->text(), prueba = QStringLiteral("Valor de prueba");
        l->setText(prueba);
        const bool propio = Nombre(l) == prueba;
        l->setText(texto);
        return propio;
    }

    static QList<QAbstractButton*> ConEstado(QWidget* pantalla)
    {
        QList<QAbstractButton*> l;
        for (QAbstractButton* b : pantalla->findChildren<QAbstractButton*>()) {
            if (b->isCheckable())
                l << b;
        }
        return l;
    }

    // What a person sees of the screen: each control shown or not, available or not, its text and
    // state, the size of each list, and the messages shown.
    static QStringList Estado(QWidget* pantalla, const MensajesDePrueba& m)
    {
        QStringList l{pantalla->windowTitle()};
        for (QWidget* c : pantalla->findChildren<QWidget*>()) {
            QString e = QStringLiteral("%1 %2 visible=%3 enabled=%4")
                            .arg(c->metaObject()->className(), c->objectName())
                            .arg(c->isVisibleTo(pantalla))
                            .arg(c->isEnabled());
            if (auto* x = qobject_cast<QLabel*>(c))
                e += QStringLiteral(" \"%1\"").arg(x->text());
            else if (auto* x = qobject_cast<QLineEdit*>(c))
                e += QStringLiteral(" \"%1\"").arg(x->text());
            else if (auto* x = qobject_cast<QComboBox*>(c))
                e += QStringLiteral(" \"%1\"").arg(x->currentText());
            else if (auto* x = qobject_cast<QAbstractButton*>(c))
                e += QStringLiteral(" \"%1\" checked=%2").arg(x->text()).arg(x->isChecked());
            else if (auto* x = qobject_cast<QGroupBox*>(c))
                e += QStringLiteral(" \"%1\"").arg(x->title());
            else if (auto* x = qobject_cast<QProgressBar*>(c))
                e += QStringLiteral(" %1/%2").arg(x->value()).arg(x->maximum());
            else if (auto* x = qobject_cast<QAbstractItemView*>(c); x && x->model())
                e += QStringLiteral(" %1x%2").arg(x->model()->rowCount()).arg(x->model()->columnCount());
            l << e;
        }
        return l + m.textos();
    }

    static void Fixture(BaseDePrueba& b)
    {
        b.Sql(
            "INSERT INTO Sectores (PID, CENTRO, HABILITADO, PerDiaAnt, CODIGO) VALUES (1, 'Terminal Norte', 1, 2, 1)");
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (1, 'Ruta 3')");
        b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '12', 'Ida', 1)");
    }

    static void Catalogo()
    {
        QTest::addColumn<QString>("nombre");
        for (const PantallaDelCatalogo& p : CatalogoDePantallas())
            QTest::newRow(qPrintable(p.nombre)) << p.nombre;
    }

    // The screen loaded and shown as the program shows it; null when the catalogue lacks it.
    static QWidget* Abrir(Ventanas& v, const QString& nombre)
    {
        for (const PantallaDelCatalogo& c : CatalogoDePantallas()) {
            if (c.nombre != nombre)
                continue;
            QWidget* w = c.obtener(v);
            Ventanas::Traer(w);
            return QTest::qWaitForWindowExposed(w) ? w : nullptr;
        }
        return nullptr;
    }

    std::unique_ptr<BaseDePrueba> abundante_;

private slots:
    void initTestCase()
    {
        abundante_ = std::make_unique<BaseDePrueba>();
        if (!abundante_->lista()) {
            const QString motivo = abundante_->motivo();
            abundante_.reset();
            QVERIFY2(motivo.startsWith("skip:"), qPrintable(motivo));
            return;
        }
        try {
            Abundancia(*abundante_);
        } catch (const ErrorBD& e) {
            QFAIL(qPrintable(e.texto()));
        }
    }

    void pantalla_data() { Catalogo(); }

    void pantalla()
    {
        QFETCH(QString, nombre);
        BASE_DE_PRUEBA(b);
        Fixture(b);
        PantallasDePrueba p(b.sesion(), 3);
        QWidget* w = Abrir(p.v, nombre);
        QVERIFY(w);

        QStringList sinNombre, grillasCortadas, leyendasCortadas;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w))
                continue;
            if (NecesitaNombre(c, w) && Nombre(c).trimmed().isEmpty())
                sinNombre << c->objectName() + "/" + c->metaObject()->className();
            if (auto* g = qobject_cast<Grilla*>(c)) {
                int ancho = 0;
                for (int col = 0; col < g->Cols(); ++col)
                    ancho += g->columnWidth(col);
                if (ancho > g->viewport()->width())
                    grillasCortadas
                        << QStringLiteral("%1: %2 > %3").arg(g->objectName()).arg(ancho).arg(g->viewport()->width());
                for (int col = 0; col < g->Cols(); ++col) {
                    if (g->columnWidth(col) < g->horizontalHeader()->sectionSizeHint(col))
                        leyendasCortadas << g->objectName() + ": " + g->TextMatrix(0, col);
                }
            }
            const QString leyenda = Leyenda(c);
            if (!leyenda.isEmpty() && c->width() < c->sizeHint().width())
                leyendasCortadas << QStringLiteral("%1 \"%2\": %3 < %4")
                                        .arg(c->objectName(), leyenda)
                                        .arg(c->width())
                                        .arg(c->sizeHint().width());
        }
        // A label reads its own text, unless it is the caption of a field; hidden ones too, as a
        // value shown later is read through the same label. A picture is read by its name instead.
        QStringList etiquetasAjenas;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (!l->buddy() && l->pixmap().isNull() && l->picture().isNull() && !l->movie() && !LeeSuTexto(l))
                etiquetasAjenas << QStringLiteral("%1 reads \"%2\"").arg(l->objectName(), Nombre(l));
        }
        QVERIFY2(sinNombre.isEmpty(), qPrintable(sinNombre.join(", ")));
        QVERIFY2(etiquetasAjenas.isEmpty(), qPrintable(etiquetasAjenas.join(", ")));
        QVERIFY2(grillasCortadas.isEmpty(), qPrintable(grillasCortadas.join(", ")));
        QVERIFY2(leyendasCortadas.isEmpty(), qPrintable(leyendasCortadas.join(", ")));

        w->setWindowTitle(w->windowTitle() + QStringLiteral(" - prueba"));
        w->showMinimized();
        QVERIFY(w->isMinimized());
        QCOMPARE(Nombre(w), w->windowTitle());
    }

    // Nothing hangs on the click of a button that has a state. Then two copies of the screen, one
    // clicked and one driven through the accessibility action, button by button, look the same
    // after each button.
    void botonesConEstado_data() { Catalogo(); }

    void botonesConEstado()
    {
        QFETCH(QString, nombre);
        BASE_DE_PRUEBA(b);
        Fixture(b);
        PantallasDePrueba pc(b.sesion(), 3), pa(b.sesion(), 3);
        QWidget* clic = Abrir(pc.v, nombre);
        QWidget* accion = Abrir(pa.v, nombre);
        QVERIFY(clic && accion);
        const QList<QAbstractButton*> botones = ConEstado(clic), espejo = ConEstado(accion);
        QCOMPARE(espejo.size(), botones.size());

        QStringList alClic;
        for (QAbstractButton* x : botones) {
            if (Oyentes::Hay(x, QMetaMethod::fromSignal(&QAbstractButton::clicked)))
                alClic << x->objectName();
        }
        for (QButtonGroup* g : clic->findChildren<QButtonGroup*>()) {
            for (const QMetaMethod& s : {QMetaMethod::fromSignal(&QButtonGroup::buttonClicked),
                                         QMetaMethod::fromSignal(&QButtonGroup::idClicked),
                                         QMetaMethod::fromSignal(&QButtonGroup::buttonPressed),
                                         QMetaMethod::fromSignal(&QButtonGroup::idPressed),
                                         QMetaMethod::fromSignal(&QButtonGroup::buttonReleased),
                                         QMetaMethod::fromSignal(&QButtonGroup::idReleased)}) {
                if (Oyentes::Hay(g, s))
                    alClic << g->objectName() + "." + s.name();
            }
        }
        QVERIFY2(alClic.isEmpty(), qPrintable(alClic.join(", ")));

        for (int i = 0; i < botones.size(); ++i) {
            if (!botones[i]->isEnabled())
                continue;  // no one can choose it, by any means
            botones[i]->click();
            QVERIFY2(ElegirPorAccesibilidad(espejo[i]), qPrintable(espejo[i]->objectName()));
            const QStringList porAccion = Estado(accion, pa.m), porClic = Estado(clic, pc.m);
            if (porAccion != porClic)
                qWarning("after %s", qPrintable(botones[i]->objectName()));
            QCOMPARE(porAccion, porClic);
        }
    }

    void cabeEnElEscritorio_data() { Catalogo(); }

    // Opened on years of data, and after each of its options is chosen, as a person would try them:
    // long option sets and lists scroll inside, so the screen and whatever it opens fit the desktop.
    // The screens only read: they share one database, each with a session of its own.
    void cabeEnElEscritorio()
    {
        QFETCH(QString, nombre);
        if (!abundante_)
            QSKIP("no database for this engine here");
        const std::unique_ptr<Sesion> s = abundante_->OtraSesion();
        QVERIFY(s);
        PantallasDePrueba p(*s, 3);
        QWidget* w = Abrir(p.v, nombre);
        QVERIFY(w);
        QStringList fuera = MasGrandesQueElEscritorio(QStringLiteral("al abrir"), true);
        for (QRadioButton* o : w->findChildren<QRadioButton*>()) {
            if (!o->isVisibleTo(w) || !o->isEnabled())
                continue;
            o->click();
            fuera << MasGrandesQueElEscritorio(o->objectName(), false);
        }
        QVERIFY2(fuera.isEmpty(), qPrintable(fuera.join(QStringLiteral("; "))));
    }

    void listaLargaEnUnPaso_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<int>("filas");
        for (const char* pantalla : {"Consultas", "ABMLIBRECO"}) {
            QTest::addRow("%s free ranges", pantalla) << pantalla << "oSelCon(0)" << kRangosLibres;
            QTest::addRow("%s assigned", pantalla) << pantalla << "oSelCon(1)" << kLibrecosAsignados;
            QTest::addRow("%s partly settled", pantalla) << pantalla << "oSelCon(2)" << kLibrecosRendidos;
        }
    }

    // Thousands of booklets reach the grid as one change, whatever their number: with a screen
    // reader listening the list shows as fast as without.
    void listaLargaEnUnPaso()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, opcion);
        QFETCH(int, filas);
        BASE_DE_PRUEBA(b);
        Fixture(b);
        MuchosLibrecos(b);
        PantallasDePrueba p(b.sesion(), 3);
        QWidget* w = Abrir(p.v, nombre);
        QVERIFY(w);
        auto* msf = w->findChild<Grilla*>(QStringLiteral("msf"));
        CambiosDeLista cambios(msf);
        w->findChild<QRadioButton*>(opcion)->click();
        if (opcion == QLatin1String("oSelCon(0)"))
            w->findChild<QPushButton*>(QStringLiteral("CMDCONSULTA"))->click();

        QCOMPARE(msf->Rows() - 1, filas);
        QVERIFY2(cambios.cuenta() <= 4, qPrintable(QString::number(cambios.cuenta())));
    }
};

PRUEBA_MAIN(TstPantallas)
#include "tst_pantallas.moc"
