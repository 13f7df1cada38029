#pragma once

#include <QWidget>

struct Contexto;
class QLineEdit;
class QListWidget;

// Adds or changes one user at a time.
class ABMUsuarios : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;

    explicit ABMUsuarios(Contexto& ctx, QWidget* padre = nullptr);

    // Fills the editor with one user and shows it, or refuses a user above the logged-in level
    // and a system administrator. TIPO 0 is a new user, 1 an existing one.
    void Cambio(qint16 PID, const QString& Usuario, const QString& Contra, qint16 Nivel, const QString& Nombre,
                qint16 TIPO);

signals:
    // The user was stored; the editor unloads right after.
    void Guardado();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Usr_LostFocus();
    void CmdGrd_Click();

    Contexto& ctx_;
    QLineEdit* Usr;
    QLineEdit* Pass;
    QListWidget* Niv;
    QLineEdit* NComp;
    qint16 pid_ = 0;
    qint16 tipo_ = 0;
};
