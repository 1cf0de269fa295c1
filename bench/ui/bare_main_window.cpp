// The plainest Qt program with a main window, the other side of the program
// start benchmark (bench_ui.cpp): shows an empty main window and ends as the
// program's --exit does, once the first paint is through. With --text the
// window shows a line of text, so the fonts are loaded as in any real window.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) w.setCentralWidget(new QLabel("Tallyra Job Cost", &w));
  w.resize(760, 440);
  w.show();
  QTimer::singleShot(0, &w, [] {
    QCoreApplication::processEvents();
    QApplication::quit();
  });
  return QApplication::exec();
}
