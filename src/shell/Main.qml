import QtQuick
import QtQuick.Window
import VelkPos

// The main window: always full screen, never closed by the system (App keeps it so).
Window {
    id: window
    visible: true
    width: 1366
    height: 768
    title: "VelkPos"
    color: Theme.colors.ThemeBackgroundColor

    Quendel {
        id: shell
        anchors.fill: parent
        Component.onCompleted: shell.controller.navigatedTo()
    }
}
