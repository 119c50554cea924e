import QtQuick
import VelkPos

// The frame of every shared dialog: a dimming layer over the whole window and a card in its
// middle with a title. A tap on the dimming layer closes a light-dismiss dialog (the dialog's
// controller decides). `dialog` is the dialog's controller; the content goes in the card.
Item {
    id: frame
    property var dialog: null
    property string title
    property int cardWidth: 560
    default property alias content: body.data
    readonly property bool shown: !!dialog && dialog.isOpen

    visible: shown
    Accessible.role: Accessible.Dialog
    Accessible.name: title
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    Rectangle {
        objectName: "dialogScrim"
        anchors.fill: parent
        color: Theme.colors.OverlayColor
        MouseArea {
            anchors.fill: parent
            enabled: frame.shown
            onClicked: frame.dialog.dismiss()
        }
    }

    Rectangle {
        objectName: "dialogCard"
        anchors.centerIn: parent
        width: Math.min(frame.cardWidth, frame.width - 4 * Theme.grid)
        height: column.implicitHeight + 6 * Theme.grid
        radius: Theme.radius * 2
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor

        // Taps on the card never reach the dimming layer.
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 3 * Theme.grid
            spacing: 2 * Theme.grid

            Text {
                objectName: "dialogTitle"
                visible: text.length > 0
                width: parent.width
                text: frame.title
                wrapMode: Text.Wrap
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
            Column {
                id: body
                width: parent.width
                spacing: 2 * Theme.grid
            }
        }
    }
}
