/*
 * Builds the one-button row that leads from a case card to the cabinet section.
 */
#include "shell/case_cabinet_block.h"

#include <QHBoxLayout>
#include <QWidget>

#include "shell/lab_model.h"
#include "theme/corvasse_button.h"

namespace varnholt {

QWidget* makeCaseCabinetBlock(LabModel* model, const PatientRehearsal&, QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("caseCabinetBlock"));
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    auto* open =
        new CorvasseButton(QStringLiteral("Кабинеты Ombrisk · карты боли"), QStringLiteral("lock.shield"), block);
    // The context object is the block, so the connection ends with it.
    QObject::connect(open, &CorvasseButton::clicked, block, [model] { model->setSection(LabSection::cabinet); });
    row->addWidget(open);
    // Takes up the spare width, so the button stays at the row's start.
    row->addStretch(1);
    return block;
}

}  // namespace varnholt
