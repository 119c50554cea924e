import QtQuick
import QtQuick.Window
import VelkPos

// The customer-facing window on the second display, showing the page registered for it.
Window {
    width: 1366
    height: 768
    color: Theme.colors.ThemeBackgroundColor
    Loader {
        objectName: "customerDisplayLoader"
        anchors.fill: parent
        source: Pages.customerDisplaySource()
        onLoaded: if (item.hasOwnProperty("stateName")) item.stateName = "CustomerDisplay"
    }
}
