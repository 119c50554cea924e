import QtQuick
import VelkPos

// The floor plan: the floor selector, the label options and the edit controls on top; the
// floor's canvas below, fitted to the area (a canvas larger than the area pans); tables with
// their picture, status colour, name and labels; in edit mode a resize handle on each table and
// the edit menu at the tapped table.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    property bool editMenuOpen: false
    // The drawn table of the active table (the edit menu opens beside it).
    property Item activeTableItem: null
    color: Theme.colors.ThemeBackgroundColor

    FloorPlanController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo(page.navigationParameter)
    }
    Component.onDestruction: ctrl.destroyed()

    // ---- The bar
    Row {
        id: bar
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Theme.grid
        spacing: Theme.grid
        Repeater {
            model: page.vm.Floors
            VelkButton {
                objectName: "floorButton_" + modelData.id
                text: modelData.name
                kind: modelData.id === page.vm.CurrentFloorID ? "primary" : "plain"
                enabled: !page.vm.IsEdit
                onClicked: ctrl.floorChosen(modelData.id)
            }
        }
    }
    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.grid
        spacing: Theme.grid
        VelkButton {
            objectName: "floorOptionsButton"
            visible: !page.vm.IsEdit
            kind: page.vm.ShowOptions ? "secondary" : "plain"
            text: Tr.text("FloorOptionsText/Text", Tr.revision)
            onClicked: ctrl.toggleOptions()
        }
        VelkButton {
            objectName: "floorEditButton"
            visible: page.vm.CanEdit && !page.vm.IsEdit
            kind: "plain"
            text: Tr.text("FloorEditText/Text", Tr.revision)
            onClicked: ctrl.toggleEdit()
        }
        VelkButton {
            objectName: "floorEditCancelButton"
            visible: page.vm.IsEdit
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: { page.editMenuOpen = false; ctrl.editCancel() }
        }
        VelkButton {
            objectName: "floorEditSaveButton"
            visible: page.vm.IsEdit
            text: Tr.text("FloorSaveText/Text", Tr.revision)
            onClicked: { page.editMenuOpen = false; ctrl.editSave() }
        }
    }

    // ---- The label options
    Row {
        id: options
        objectName: "floorOptionsPanel"
        anchors.left: parent.left
        anchors.top: bar.bottom
        anchors.margins: Theme.grid
        spacing: Theme.grid
        visible: page.vm.ShowOptions && !page.vm.IsEdit
        height: visible ? Theme.touch : 0
        Repeater {
            model: [{ flag: 1, key: "FloorDurationText/Text", on: page.vm.ShowDuration },
                    { flag: 2, key: "FloorSeqNumText/Text", on: page.vm.ShowSeqNum },
                    { flag: 4, key: "FloorTimeText/Text", on: page.vm.ShowTime },
                    { flag: 8, key: "FloorServerText/Text", on: page.vm.ShowServer },
                    { flag: 16, key: "FloorAmountDueText/Text", on: page.vm.ShowAmtDue }]
            VelkButton {
                objectName: "floorOption_" + modelData.flag
                kind: modelData.on ? "primary" : "plain"
                text: Tr.text(modelData.key, Tr.revision)
                onClicked: ctrl.updateOptions(modelData.flag)
            }
        }
    }

    // ---- The canvas
    Flickable {
        id: area
        objectName: "floorArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: options.visible ? options.bottom : bar.bottom
        anchors.bottom: parent.bottom
        anchors.margins: Theme.grid
        clip: true
        // Pans in edit mode too (a drag on a table moves the table, on the floor pans).
        interactive: true
        contentWidth: Math.max(width, page.vm.CanvasWidth)
        contentHeight: Math.max(height, page.vm.CanvasHeight)
        onWidthChanged: resizeTimer.restart()
        onHeightChanged: resizeTimer.restart()
        // One reload once the area has settled on its size.
        Timer {
            id: resizeTimer
            interval: 0
            onTriggered: if (area.width > 0 && area.height > 0) ctrl.displayAreaChanged(area.width, area.height)
        }

        Rectangle {
            id: canvas
            objectName: "floorCanvas"
            x: Math.max(0, page.vm.CanvasLeft)
            y: Math.max(0, page.vm.CanvasTop)
            width: page.vm.CanvasWidth
            height: page.vm.CanvasHeight
            color: page.vm.FloorColor
            border.color: Theme.colors.BorderColor

            Repeater {
                model: page.vm.DecorationList
                Item {
                    objectName: "floorDecoration_" + model.decorationId
                    x: model.x
                    y: model.y
                    width: model.w
                    height: model.h
                    Image {
                        anchors.fill: parent
                        source: model.picture
                        rotation: model.angle
                        fillMode: Image.Stretch
                        visible: source != ""
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: model.picture === ""
                        color: model.fill
                        rotation: model.angle
                    }
                }
            }

            Repeater {
                model: page.vm.TableList
                Item {
                    id: table
                    objectName: "floorTable_" + model.tableId
                    x: model.x
                    y: model.y
                    width: model.w
                    height: model.h
                    property real lastX: 0
                    property real lastY: 0
                    readonly property bool isActive: model.tableId === page.vm.ActiveTableID
                                                     && model.name === page.vm.ActiveTableName
                    onIsActiveChanged: if (isActive) page.activeTableItem = table
                    Component.onCompleted: if (isActive) page.activeTableItem = table

                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.radius
                        color: model.fill
                        border.color: page.vm.IsEdit ? Theme.colors.BorderColor : "transparent"
                    }
                    Image {
                        anchors.fill: parent
                        anchors.margins: 2
                        source: model.picture
                        rotation: model.angle
                        fillMode: Image.Stretch
                        visible: source != ""
                    }
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        Repeater {
                            model: [table.tableName].concat(table.tableLabels)
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: label.implicitWidth + Theme.grid
                                height: label.implicitHeight + 2
                                radius: 4
                                // A dark plate under white text: the status colours are too light for it.
                                color: Qt.rgba(Theme.BlackBrush.r, Theme.BlackBrush.g, Theme.BlackBrush.b,
                                               table.darkPlate ? 0.72 : 0)
                                Text {
                                    id: label
                                    anchors.centerIn: parent
                                    text: modelData
                                    color: table.textColor
                                    font.pixelSize: index === 0 ? Theme.fontBody : Theme.fontSmall
                                    font.weight: index === 0 ? Font.Bold : Font.Normal
                                }
                            }
                        }
                    }
                    readonly property string tableName: model.name
                    readonly property var tableLabels: model.labels
                    readonly property bool darkPlate: model.plate
                    readonly property color textColor: model.textColor
                    Rectangle {
                        objectName: "floorActionRequired_" + model.tableId
                        visible: model.actionRequired
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: -Theme.grid / 2
                        width: 2 * Theme.grid
                        height: width
                        radius: width / 2
                        color: Theme.colors.AlertText
                    }
                    MouseArea {
                        anchors.fill: parent
                        preventStealing: page.vm.IsEdit
                        onPressed: function(mouse) {
                            const p = mapToItem(canvas, mouse.x, mouse.y)
                            table.lastX = p.x
                            table.lastY = p.y
                            ctrl.dragStarted(model.tableId)
                        }
                        onPositionChanged: function(mouse) {
                            if (!page.vm.IsEdit) return
                            const p = mapToItem(canvas, mouse.x, mouse.y)
                            ctrl.dragMoved(p.x - table.lastX, p.y - table.lastY)
                            table.lastX = p.x
                            table.lastY = p.y
                        }
                        onReleased: ctrl.dragEnded()
                        onClicked: {
                            ctrl.tableTapped(model.tableId)
                            page.editMenuOpen = page.vm.IsEdit
                        }
                    }
                    // The resize handle.
                    Rectangle {
                        objectName: "floorResize_" + model.tableId
                        visible: page.vm.IsEdit
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        width: 3 * Theme.grid
                        height: width
                        color: Theme.colors.ThemeColorPrimary
                        property real lastX: 0
                        property real lastY: 0
                        MouseArea {
                            anchors.fill: parent
                            preventStealing: true
                            onPressed: function(mouse) {
                                const p = mapToItem(canvas, mouse.x, mouse.y)
                                parent.lastX = p.x
                                parent.lastY = p.y
                                ctrl.resizeStarted(model.tableId)
                            }
                            onPositionChanged: function(mouse) {
                                const p = mapToItem(canvas, mouse.x, mouse.y)
                                ctrl.resizeMoved(p.x - parent.lastX, p.y - parent.lastY)
                                parent.lastX = p.x
                                parent.lastY = p.y
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- The edit menu
    Rectangle {
        id: editMenu
        objectName: "floorEditMenu"
        visible: page.editMenuOpen && page.vm.IsEdit && page.vm.ActiveTableName !== "" && page.activeTableItem !== null
        // Beside the tapped table (right of it, else left), kept inside the page.
        readonly property real tableLeft: page.activeTableItem
            ? area.x + canvas.x + page.activeTableItem.x - area.contentX : 0
        readonly property real tableTop: page.activeTableItem
            ? area.y + canvas.y + page.activeTableItem.y - area.contentY : 0
        readonly property real tableRight: tableLeft + (page.activeTableItem ? page.activeTableItem.width : 0)
        x: {
            const right = tableRight + Theme.grid
            const left = tableLeft - Theme.grid - width
            const wanted = right + width <= page.width - Theme.grid ? right : left
            return Math.max(Theme.grid, Math.min(wanted, page.width - width - Theme.grid))
        }
        y: Math.max(Theme.grid, Math.min(tableTop, page.height - height - Theme.grid))
        width: 280
        height: menuColumn.implicitHeight + 4 * Theme.grid
        radius: Theme.radius * 2
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        Column {
            id: menuColumn
            anchors.fill: parent
            anchors.margins: 2 * Theme.grid
            spacing: Theme.grid
            Text {
                text: page.vm.ActiveTableName
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
            }
            Text {
                text: page.vm.ActiveTableType
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontBody
            }
            Repeater {
                model: [{ name: "Rename", key: "FloorRenameText/Text", onlyAvailable: true },
                        { name: "Type", key: "FloorTypeText/Text", onlyAvailable: true },
                        { name: "Turn", key: "FloorTurnText/Text", onlyAvailable: false },
                        { name: "Duplicate", key: "FloorDuplicateText/Text", onlyAvailable: false },
                        { name: "Delete", key: "FloorDeleteText/Text", onlyAvailable: true }]
                VelkButton {
                    objectName: "floorEdit" + modelData.name + "Button"
                    width: menuColumn.width
                    kind: modelData.name === "Delete" ? "danger" : "plain"
                    visible: !modelData.onlyAvailable || page.vm.ActiveTableAvailable
                    text: Tr.text(modelData.key, Tr.revision)
                    onClicked: {
                        if (modelData.name === "Rename") ctrl.renameTable()
                        else if (modelData.name === "Type") ctrl.changeTableType()
                        else if (modelData.name === "Turn") ctrl.flipTable()
                        else if (modelData.name === "Duplicate") ctrl.duplicateTable()
                        else { ctrl.deleteTable(); page.editMenuOpen = false }
                    }
                }
            }
            VelkButton {
                objectName: "floorEditMenuClose"
                width: menuColumn.width
                kind: "plain"
                text: Tr.text("FloorCloseText/Text", Tr.revision)
                onClicked: page.editMenuOpen = false
            }
        }
    }
}
