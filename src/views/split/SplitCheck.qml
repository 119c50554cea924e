import QtQuick
import VelkPos

// The split-check page: the method buttons, the method's page in the inner frame, and Complete
// and Print. The rules live in SplitCheckController.
Rectangle {
    id: page
    property alias controller: ctrl
    color: Theme.colors.ThemeBackgroundColor

    SplitCheckController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.touchMain + 2 * Theme.grid
        color: Theme.colors.SurfaceColor
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.colors.BorderColor
        }

        Row {
            objectName: "splitTypeList"
            anchors.left: parent.left
            anchors.leftMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.grid
            Repeater {
                model: [
                    { tag: 0, name: "evenlyRadio", key: "SplitEvenlyText/Text", glyph: "\uF324" },
                    { tag: 1, name: "seatRadio", key: "SplitSeatText/Text", glyph: "\uF323" },
                    { tag: 2, name: "itemRadio", key: "SplitItemText/Text", glyph: "\uF325" },
                    { tag: 3, name: "amountsRadio", key: "SplitAmountText/Text", glyph: "\uE8EF" }
                ]
                VelkButton {
                    objectName: modelData.name
                    visible: modelData.tag !== 1 || ctrl.seatButtonShown
                    main: true
                    width: 200
                    checked: ctrl.splitMode === modelData.tag
                    kind: checked ? "primary" : "plain"
                    glyph: modelData.glyph
                    text: Tr.text(modelData.key, Tr.revision)
                    Accessible.role: Accessible.RadioButton
                    onClicked: ctrl.selectMode(modelData.tag)
                }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.grid
            VelkButton {
                objectName: "printSplitButton"
                main: true
                kind: "secondary"
                enabled: !ctrl.splitting
                glyph: "\uE749"
                text: Tr.text("PrintSplitText/Text", Tr.revision)
                onClicked: ctrl.print()
            }
            VelkButton {
                objectName: "completeSplitButton"
                main: true
                enabled: !ctrl.splitting
                glyph: "\uE73E"
                text: Tr.text("CompleteSplitText/Text", Tr.revision)
                onClicked: ctrl.complete()
            }
        }
    }

    Loader {
        id: splitFrame
        objectName: "splitFrame"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        source: ["SplitEvenly.qml", "SplitSeat.qml", "SplitItem.qml", "SplitCustom.qml"][ctrl.splitMode]
        onLoaded: item.controller = ctrl
    }
}
