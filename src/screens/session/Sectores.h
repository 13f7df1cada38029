#pragma once

#include <QDate>
#include <QStringList>
#include <QVector>
#include <QWidget>

struct Contexto;
class QLabel;
class QPushButton;

// The main window: one button per enabled sector and the commands of the daily work. Closing it
// logs the user out and brings back the log-in window.
class Sectores : public QWidget {
    Q_OBJECT
public:
    explicit Sectores(Contexto& ctx, QWidget* padre = nullptr);

    // What the log-in leaves here: the user in the caption, the log-in date, the connection kind
    // and the commands of the user's level.
    void Ingresar(const QString& nombre, const QDate& fecha, qint16 nivel, bool servidor);

signals:
    // A sector was chosen: its PID, how many past days it may still assign, its route lines
    // ("007- NAME") and its name. The route and date selection takes it from here.
    void SectorElegido(qint16 pid, qint16 perDiaAnt, const QStringList& rutas, const QString& nombre);
    // "Ver alarma": the alarm is to show every pending booklet, even with none overdue.
    void AlarmaPedida();
    // The main window closed: the user is logged out and the log-in is to come back.
    void SesionCerrada();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QPushButton* Comando(const char* nombre, const QString& caption);
    void Form_Load();
    bool CargarBotonSector(qint16 k);
    void BtnSector_Click(int index);

    Contexto& ctx_;
    QWidget* botonera_;  // inside Frame1; the sector buttons sit on it at fixed places
    QVector<QPushButton*> BtnSector;
    QVector<QString> centros_;  // the sector names, as the buttons show them
    QLabel* LBLFECHA[2];
    QPushButton* CBOLETOS;
    QPushButton* Usuario;
};
