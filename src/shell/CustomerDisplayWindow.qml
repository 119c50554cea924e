import QtQuick
import QtQuick.Window
import VelkPos

// The customer-facing window on the second display (its page comes with the payment screens).
Window {
    width: 1366
    height: 768
    color: Theme.colors.ThemeBackgroundColor
    PlaceholderPage {
        anchors.fill: parent
        stateName: "CustomerDisplay"
    }
}
