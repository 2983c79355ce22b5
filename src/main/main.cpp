#include <QApplication>
#include <QMainWindow>

#include "model/globali.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow finestra;
  finestra.setWindowTitle(QString::fromStdString(G().TitoloPrincipale));
  finestra.resize(1024, 700);
  finestra.show();
  return app.exec();
}
