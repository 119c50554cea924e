// The terminal program.
#include <QtQml/qqmlextensionplugin.h>

#include "shell/App.h"

Q_IMPORT_QML_PLUGIN(VelkPosPlugin)

int main(int argc, char** argv) {
  velk::App app(argc, argv);
  return app.Run();
}
