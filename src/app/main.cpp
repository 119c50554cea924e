// The terminal program.
#include <QtQml/qqmlextensionplugin.h>

#include "shell/App.h"
#include "shell/main/WebPage.h"
#include "views/Screens.h"

Q_IMPORT_QML_PLUGIN(VelkPosPlugin)

int main(int argc, char** argv) {
  velk::PrepareWebEngine();  // before the application object
  velk::App app(argc, argv);
  velk::RegisterScreens();
  return app.Run();
}
