import QtQuick
import VelkPos

// The scale's reading: the weight large, the status under it (empty while the reading is
// usable), the unit price and the total; OK takes the weight, only on a usable reading.
DialogFrame {
    id: view
    objectName: "scaleDialog"
    cardWidth: 460
    title: Tr.text("EnterWeight", Tr.revision)
    readonly property var vm: dialog ? dialog.viewModel : null

    Rectangle {
        width: parent.width
        height: 120
        radius: Theme.radius
        color: Theme.colors.ThemeBackgroundColor
        border.color: Theme.colors.BorderColor
        Column {
            anchors.centerIn: parent
            spacing: Theme.grid
            Text {
                objectName: "scaleWeight"
                anchors.horizontalCenter: parent.horizontalCenter
                text: view.vm ? view.vm.Weight : ""
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontLarge * 1.5
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "scaleStatus"
                anchors.horizontalCenter: parent.horizontalCenter
                text: view.vm ? view.vm.Status : ""
                visible: text.length > 0
                color: Theme.colors.AlertText
                font.pixelSize: Theme.fontBody
            }
        }
    }
    Grid {
        columns: 2
        columnSpacing: 3 * Theme.grid
        rowSpacing: Theme.grid
        Text {
            text: view.vm ? view.vm.PricePerUnit + " / " + view.vm.Unit : ""
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            objectName: "scaleTotal"
            text: view.vm ? view.vm.TotalPrice : ""
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "scaleCancel"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "scaleOk"
            main: true
            enabled: !!view.vm && view.vm.IsScaleStable
            text: Tr.text("OkText/Content", Tr.revision)
            onClicked: view.dialog.ok()
        }
    }
}
