import QtQuick
import VelkPos

// Numbers in pages of sixteen; a tap on one picks it, a tap outside gives up.
DialogFrame {
    id: view
    objectName: "numberSelectDialog"
    cardWidth: 4 * 96 + 3 * Theme.grid + 6 * Theme.grid
    title: dialog ? dialog.title : ""

    Grid {
        columns: 4
        spacing: Theme.grid
        Repeater {
            model: view.dialog ? view.dialog.viewModel.Numbers : []
            KeypadKey {
                objectName: "numberTile"
                text: "" + modelData
                fillColor: view.dialog && modelData === view.dialog.selectedNum ? Theme.colors.ThemeColorPrimary
                                                                                : Theme.colors.SurfaceColor
                textColor: view.dialog && modelData === view.dialog.selectedNum ? Theme.colors.OnPrimaryText
                                                                                : Theme.colors.PrimaryTextColor
                onClicked: view.dialog.pick(modelData)
            }
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "prevPage"
            kind: "plain"
            glyph: "\uE76B"
            enabled: !!view.dialog && view.dialog.viewModel.CanPrev
            onClicked: view.dialog.prev()
        }
        VelkButton {
            objectName: "nextPage"
            kind: "plain"
            glyph: "\uE76C"
            enabled: !!view.dialog && view.dialog.viewModel.CanNext
            onClicked: view.dialog.next()
        }
    }
}
