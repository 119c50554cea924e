import QtQuick
import VelkPos

// Split by item: the order's lines on the left (tap to select), the checks on the right. A
// check's add button puts the selected lines on it; tapping a line in a check takes it out.
Item {
    id: itemPage
    objectName: "splitItemPage"
    property var controller

    Rectangle {
        id: linesPanel
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 2 * Theme.grid
        width: 380
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: 1
        clip: true

        Text {
            id: linesTitle
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 2 * Theme.grid
            text: Tr.text("OrderLinesText/Text", Tr.revision)
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
        Text {
            anchors.centerIn: parent
            visible: orderList.count === 0
            text: Tr.text("NoLinesText/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        ListView {
            id: orderList
            objectName: "orderList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: linesTitle.bottom
            anchors.bottom: parent.bottom
            anchors.topMargin: Theme.grid
            anchors.margins: 1
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: SplitChecks.originalDetails
            delegate: ListRow {
                objectName: "orderLine_" + model.lineId
                width: ListView.view.width
                glyph: model.splitCount > 0 ? "\uE73E" : ""
                title: model.quantity + " " + model.name
                detail: model.splitCount > 0
                        ? Tr.text("InChecksText/Text", Tr.revision) + " " + model.splitCount + " · " + model.ratioString
                        : Tr.text("UnassignedText/Text", Tr.revision)
                trailing: model.originalPrice
                selected: itemPage.controller ? itemPage.controller.isLineSelected(index, itemPage.controller.selectionRevision) : false
                onClicked: itemPage.controller.toggleLine(index)
            }
        }
    }

    Row {
        id: tools
        anchors.left: linesPanel.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 2 * Theme.grid
        height: Theme.touchMain
        spacing: Theme.grid
        VelkButton {
            objectName: "addNewSplitButton"
            main: true
            kind: "secondary"
            glyph: "\uE710"
            text: Tr.text("AddCheckText/Text", Tr.revision)
            onClicked: itemPage.controller.addCheck()
        }
        Repeater {
            model: checkList.count
            VelkButton {
                objectName: "quickJump_" + index
                main: true
                kind: "plain"
                width: Theme.touchMain
                text: String(index + 1)
                Accessible.name: Tr.text("CheckText/Text", Tr.revision) + " " + (index + 1)
                onClicked: checkList.positionViewAtIndex(index, ListView.Beginning)
            }
        }
    }

    ListView {
        id: checkList
        objectName: "splitItemList"
        anchors.left: linesPanel.right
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
            showShares: true
            entriesTappable: true
            canAdd: true
            canDelete: true
            onAddHere: itemPage.controller.addToCheck(checkIndex)
            onEntryTapped: (sectionIndex, entryIndex) => itemPage.controller.removeEntry(checkIndex, sectionIndex, entryIndex)
            onDeleteRequested: itemPage.controller.deleteCheck(checkNumber)
        }
    }
}
