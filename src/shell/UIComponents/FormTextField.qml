import QtQuick
import QtQuick.Templates as T
import VelkPos

// A one-line text box with its label above: at least 48 px high, a border that `borderColor`
// sets (an invalid value shows the alert colour), a hint while empty. `password: true` hides
// the typed characters. `edited` reports every change typed by the user.
Column {
    id: root
    property alias label: caption.text
    property alias text: input.text
    property alias hint: hintText.text
    property alias input: input
    property bool password: false
    property color borderColor: Theme.colors.BorderColor
    signal edited(string text)

    spacing: Theme.grid / 2

    Text {
        id: caption
        visible: text.length > 0
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontSmall
        font.weight: Font.DemiBold
    }

    T.TextField {
        id: input
        width: root.width
        implicitHeight: Theme.touch
        leftPadding: 2 * Theme.grid
        rightPadding: 2 * Theme.grid
        verticalAlignment: TextInput.AlignVCenter
        echoMode: root.password ? TextInput.Password : TextInput.Normal
        color: Theme.colors.PrimaryTextColor
        selectionColor: Theme.colors.ThemeColorPrimary
        selectedTextColor: Theme.colors.OnPrimaryText
        font.pixelSize: Theme.fontBody
        selectByMouse: true
        onTextEdited: root.edited(text)
        Accessible.name: caption.text.length > 0 ? caption.text : hintText.text

        background: Rectangle {
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: root.borderColor
            border.width: input.activeFocus ? 2 : 1
        }

        Text {
            id: hintText
            anchors.fill: parent
            anchors.leftMargin: input.leftPadding
            anchors.rightMargin: input.rightPadding
            verticalAlignment: Text.AlignVCenter
            visible: input.text.length === 0
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
            elide: Text.ElideRight
        }
    }
}
