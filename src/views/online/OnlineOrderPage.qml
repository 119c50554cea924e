import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// The online-order board: the tabs with their counts and the quick mark, the three filters, the
// lists of the chosen tab (new, in progress and ready side by side on the all-active tab; the
// scheduled and catering lists under day headers), and the side pane of the open order with
// its actions.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property var counts: vm.Counts
    readonly property var pane: vm.Pane
    readonly property int gap: Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    OnlineOrderPageController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: {
            ctrl.navigatedTo(page.navigationParameter)
            ctrl.pageReady()
        }
    }
    Component.onDestruction: ctrl.destroyed()

    // Tab name, its flag, its list and the text key of its label.
    readonly property var tabs: [
        { name: "AllActive", flag: 7, key: "OnlineTabActive/Text" },
        { name: "Scheduled", flag: 8, key: "OnlineTabScheduled/Text" },
        { name: "Catering", flag: 256, key: "OnlineTabCatering/Text" },
        { name: "Completed", flag: 16, key: "OnlineTabCompleted/Text" },
        { name: "Rejected", flag: 32, key: "OnlineTabRejected/Text" },
        { name: "Missed", flag: 64, key: "OnlineTabMissed/Text" },
        { name: "Void", flag: 128, key: "OnlineTabVoid/Text" }
    ]
    readonly property var singleLists: ({
        8: { name: "Scheduled", model: vm.ScheduledOrders, grouped: true },
        256: { name: "Catering", model: vm.CateringOrders, grouped: true },
        16: { name: "Completed", model: vm.CompletedOrders, grouped: false },
        32: { name: "Rejected", model: vm.CancelledOrders, grouped: false },
        64: { name: "Missed", model: vm.MissedOrders, grouped: false },
        128: { name: "Void", model: vm.VoidOrders, grouped: false }
    })

    // ---- Tabs and quick mark
    Item {
        id: tabBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        height: Theme.touchMain

        Flickable {
            id: tabStrip
            objectName: "onlineOrderStatusStrip"
            anchors.left: parent.left
            anchors.right: quickMarkButton.left
            anchors.rightMargin: 2 * page.gap
            height: parent.height
            contentWidth: tabRow.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Row {
                id: tabRow
                spacing: page.gap
                Repeater {
                    model: page.tabs
                    VelkButton {
                        required property var modelData
                        objectName: "onlineTab_" + modelData.name
                        main: true
                        kind: page.vm.CurrentStatus === modelData.flag ? "primary" : "plain"
                        text: Tr.text(modelData.key, Tr.revision) + "  " + (page.counts[modelData.name] || 0)
                        onClicked: ctrl.filterChanged(modelData.name)
                    }
                }
            }
        }
        // The fade over the strip while it is scrolled.
        Rectangle {
            objectName: "onlineScrollGradient"
            visible: tabStrip.contentX > 0
            anchors.left: tabStrip.left
            width: 4 * page.gap
            height: tabStrip.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.colors.ThemeBackgroundColor }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        VelkButton {
            id: quickMarkButton
            objectName: "onlineQuickMarkButton"
            anchors.right: parent.right
            main: true
            kind: "secondary"
            text: Tr.text("QuickMark", Tr.revision)
            onClicked: ctrl.quickMark()
        }
    }

    // ---- Filters
    Row {
        id: filters
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabBar.bottom
        anchors.margins: 2 * page.gap
        spacing: 2 * page.gap
        height: Theme.touch

        Repeater {
            model: [
                { name: "onlineOrderTypeFilter", choices: page.vm.OrderTypesCombo, platform: false },
                { name: "onlinePlatformFilter", choices: page.vm.PlatformsCombo, platform: true }
            ]
            ComboBox {
                id: combo
                required property var modelData
                objectName: modelData.name
                width: 260
                height: Theme.touch
                model: modelData.choices
                textRole: "text"
                valueRole: "value"
                font.pixelSize: Theme.fontBody
                readonly property string chosen: modelData.platform ? page.vm.SelectedPlatform : page.vm.SelectedOrderType
                // A choice made here ends the binding: follow the view model's value (a reset) by hand.
                onChosenChanged: currentIndex = Math.max(0, indexOfValue(chosen))
                Component.onCompleted: currentIndex = Math.max(0, indexOfValue(chosen))
                onActivated: {
                    if (modelData.platform) page.vm.SelectedPlatform = currentValue
                    else page.vm.SelectedOrderType = currentValue
                }
                background: Rectangle {
                    radius: Theme.radius
                    color: Theme.colors.SurfaceColor
                    border.color: Theme.colors.BorderColor
                }
                contentItem: Text {
                    leftPadding: 2 * Theme.grid
                    text: combo.displayText
                    color: Theme.colors.PrimaryTextColor
                    font: combo.font
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    width: combo.width
                    height: Theme.touch
                    contentItem: Text {
                        text: modelData.text
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        color: highlighted ? Theme.colors.PressedOverlay : Theme.colors.SurfaceColor
                    }
                    highlighted: combo.highlightedIndex === index
                }
            }
        }
        FormTextField {
            id: searchBox
            objectName: "onlineSearchBox"
            width: 360
            hint: Tr.text("OnlineSearchHint/Text", Tr.revision)
            text: page.vm.Search
            // Typing ends the binding: follow the view model's keyword (a reset) by hand.
            readonly property string keyword: page.vm.Search
            onKeywordChanged: text = keyword
            // The keyword counts once typing ends: Enter, or the box losing the focus.
            input.onActiveFocusChanged: if (!input.activeFocus) page.vm.Search = input.text
            input.onAccepted: tabStrip.forceActiveFocus()
        }
    }

    // ---- Lists
    Item {
        id: listArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: filters.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap

        Row {
            id: activeColumns
            anchors.fill: parent
            spacing: 2 * page.gap
            visible: (page.vm.CurrentStatus & 7) !== 0
            Repeater {
                model: [
                    { name: "New", model: page.vm.NewOrders, key: "OnlineNewColumn/Text" },
                    { name: "InProgress", model: page.vm.InProgressOrders, key: "OnlineInProgressColumn/Text" },
                    { name: "Ready", model: page.vm.ReadyOrders, key: "OnlineReadyColumn/Text" }
                ]
                Column {
                    required property var modelData
                    width: (activeColumns.width - 4 * page.gap) / 3
                    height: activeColumns.height
                    spacing: page.gap
                    Text {
                        id: columnTitle
                        text: Tr.text(modelData.key, Tr.revision) + " (" + (page.counts[modelData.name] || 0) + ")"
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontTitle
                        font.weight: Font.DemiBold
                    }
                    ListView {
                        objectName: "onlineList_" + parent.modelData.name
                        readonly property string listName: parent.modelData.name
                        width: parent.width
                        height: parent.height - columnTitle.height - page.gap
                        clip: true
                        spacing: page.gap
                        model: parent.modelData.model
                        delegate: OnlineOrderRow {
                            required property var model
                            width: ListView.view.width
                            rowModel: model
                            onTapped: ctrl.rowClicked(ListView.view.listName, model.orderId, model.serverName,
                                                      model.orderStatus)
                        }
                    }
                }
            }
        }

        ListView {
            id: singleList
            objectName: "onlineSingleList"
            readonly property var chosen: page.singleLists[page.vm.CurrentStatus] || null
            readonly property string listName: chosen ? chosen.name : ""
            anchors.fill: parent
            visible: !!chosen
            clip: true
            spacing: page.gap
            model: chosen ? chosen.model : null
            section.property: chosen && chosen.grouped ? "section" : ""
            section.delegate: Text {
                required property string section
                objectName: "onlineDayHeader"
                width: singleList.width
                height: Theme.touch
                verticalAlignment: Text.AlignBottom
                text: section
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
            delegate: OnlineOrderRow {
                required property var model
                width: singleList.width
                rowModel: model
                onTapped: ctrl.rowClicked(singleList.listName, model.orderId, model.serverName, model.orderStatus)
            }
        }
    }

    // ---- Side pane
    Rectangle {
        objectName: "onlinePaneScrim"
        anchors.fill: parent
        visible: page.vm.PaneOpen
        color: Theme.colors.OverlayColor
        MouseArea {
            anchors.fill: parent
            onClicked: page.vm.PaneOpen = false
        }
    }
    Rectangle {
        id: sidePane
        objectName: "onlineOrderPane"
        visible: page.vm.PaneOpen
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 520
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        MouseArea { anchors.fill: parent }

        Column {
            id: paneHeader
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 3 * page.gap
            spacing: page.gap / 2
            Row {
                spacing: page.gap
                IconText {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: page.pane.platformGlyph || ""
                    size: 28
                    color: Theme.colors.ThemeColorPrimary
                }
                Text {
                    objectName: "onlinePaneOrderNumber"
                    text: "#" + (page.pane.orderNumber || "")
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.Bold
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !!page.pane.adjustedOrderNumber && page.pane.adjustedOrderNumber !== page.pane.orderNumber
                    text: "(" + (page.pane.adjustedOrderNumber || "") + ")"
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !!page.pane.isCatering
                    text: Tr.text("OnlineCateringMark/Text", Tr.revision)
                    color: Theme.colors.ThemeColorPrimary
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                }
            }
            Repeater {
                model: [
                    { key: "OnlineCreatedText/Text", value: page.pane.created || "" },
                    { key: "OnlineDueText/Text", value: page.pane.timeDue || "" },
                    { key: "OrderGuestsText/Text", value: page.pane.guests > 0 ? String(page.pane.guests) : "" },
                    { key: "OnlineCustomerText/Text", value: [page.pane.customerName, page.pane.customerPhone]
                          .filter(function(t) { return !!t }).join("  ") },
                    { key: "OnlineAddressText/Text", value: page.pane.customerAddress || "" },
                    { key: "OnlinePaymentText/Text", value: page.vm.PaymentUsed }
                ]
                Text {
                    required property var modelData
                    visible: modelData.value.length > 0
                    width: paneHeader.width
                    text: Tr.text(modelData.key, Tr.revision) + ": " + modelData.value
                    elide: Text.ElideRight
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                }
            }
        }

        ListView {
            id: paneLines
            objectName: "onlinePaneLines"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: paneHeader.bottom
            anchors.bottom: paneTotals.top
            anchors.margins: 3 * page.gap
            clip: true
            model: page.pane.lines || []
            delegate: Item {
                required property var modelData
                width: paneLines.width
                height: lineText.height + extrasText.height + page.gap
                Text {
                    id: lineText
                    width: parent.width - lineAmount.width - page.gap
                    text: modelData.quantity + " × " + modelData.name
                    wrapMode: Text.Wrap
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    id: lineAmount
                    anchors.right: parent.right
                    text: modelData.amount
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    id: extrasText
                    anchors.top: lineText.bottom
                    width: parent.width
                    visible: text.length > 0
                    height: visible ? implicitHeight : 0
                    text: modelData.extras
                    wrapMode: Text.Wrap
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                }
            }
        }

        Column {
            id: paneTotals
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: paneActions.top
            anchors.margins: 3 * page.gap
            spacing: 2
            Repeater {
                model: page.pane.amounts || []
                Item {
                    required property var modelData
                    width: paneTotals.width
                    height: 22
                    Text {
                        text: modelData.label
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontSmall
                    }
                    Text {
                        anchors.right: parent.right
                        text: modelData.value
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }
        }

        Flow {
            id: paneActions
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 3 * page.gap
            spacing: 2 * page.gap
            VelkButton {
                objectName: "onlineRejectButton"
                visible: !!page.pane.canReject
                main: true
                kind: "danger"
                text: Tr.text("OnlineRejectButton/Text", Tr.revision)
                onClicked: ctrl.rejectOrder()
            }
            VelkButton {
                objectName: "onlineDueTimeButton"
                visible: !!page.pane.hasTimeDue
                main: true
                kind: "plain"
                text: Tr.text("OnlineDueTimeButton/Text", Tr.revision)
                onClicked: ctrl.timeDueChange()
            }
            VelkButton {
                objectName: "onlineMarkReadyButton"
                visible: !!page.pane.canMarkReady
                main: true
                kind: "secondary"
                text: Tr.text("MarkReady", Tr.revision)
                onClicked: ctrl.markReady()
            }
            VelkButton {
                objectName: "onlineAcceptButton"
                visible: !!page.pane.canAccept
                main: true
                text: Tr.text("OnlineAcceptButton/Text", Tr.revision)
                onClicked: ctrl.acceptOrder()
            }
        }
    }
}
