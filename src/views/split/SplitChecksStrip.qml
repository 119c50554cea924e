import QtQuick
import VelkPos

// The even and seat previews: the number of checks, and the checks side by side.
Item {
    id: strip
    property var controller
    property bool showSplitBy: false

    Row {
        id: tools
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 2 * Theme.grid
        height: Theme.touchMain
        spacing: 2 * Theme.grid
        Text {
            objectName: "checkCountText"
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.text("ChecksCountText/Text", Tr.revision) + ": " + (strip.controller ? strip.controller.checkCount : 0)
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
        VelkButton {
            objectName: "splitByButton"
            visible: strip.showSplitBy
            anchors.verticalCenter: parent.verticalCenter
            main: true
            kind: "secondary"
            glyph: "\uE716"
            text: Tr.text("SplitByText/Text", Tr.revision)
            onClicked: strip.controller.splitBy()
        }
    }

    ListView {
        objectName: "splitCheckList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tools.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * Theme.grid
        orientation: ListView.Horizontal
        spacing: 2 * Theme.grid
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: SplitChecks.splitChecks
        delegate: SplitCheckCard {
            height: ListView.view.height
            checkIndex: index
            checkNumber: model.checkCount
            total: model.subtotal
            sections: model.sections
        }
    }
}
