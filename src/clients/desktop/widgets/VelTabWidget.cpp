#include "clients/desktop/widgets/VelTabWidget.h"

#include <QPointer>

#include "clients/desktop/widgets/WidgetTools.h"

namespace kestrion {

// One tab: it finds its index by its page, so removing or moving other tabs does not
// confuse it.
class VelTabWidget::Tab : public TranslatableComponent {
public:
    Tab(VelTabWidget& pane, QWidget* page, std::string titleKey) : pane_(pane), page_(page) {
        keys_.textKey = std::move(titleKey);
    }

    const TranslationKeys* getTranslationKeys() const override { return &keys_; }

    void setTranslatedText(const std::string& text) override {
        if (int index = indexOfPage(); index >= 0) {
            pane_.setTabText(index, QString::fromStdString(text));
        }
    }

    void setTranslatedToolTip(const std::string& toolTip) override {
        if (int index = indexOfPage(); index >= 0) {
            pane_.setTabToolTip(index, QString::fromStdString(toolTip));
        }
    }

    std::vector<TranslatableComponent*> getTranslatableChildren() override {
        if (page_.isNull()) return {};
        return WidgetTools::getTranslatableChildren(*page_);
    }

    QWidget* getPage() const { return page_.data(); }

private:
    int indexOfPage() const { return page_.isNull() ? -1 : pane_.indexOf(page_); }

    VelTabWidget& pane_;
    QPointer<QWidget> page_;
    TranslationKeys keys_;
};

VelTabWidget::VelTabWidget(QWidget* parent) : QTabWidget(parent) {}

VelTabWidget::~VelTabWidget() = default;

void VelTabWidget::addTranslatedTab(QWidget* page, const QString& defaultTitle,
                                    std::string titleKey) {
    addTab(page, defaultTitle);
    tabs_.push_back(std::make_unique<Tab>(*this, page, std::move(titleKey)));
}

std::vector<TranslatableComponent*> VelTabWidget::getTranslatableChildren() {
    std::vector<TranslatableComponent*> inTabOrder;
    for (int index = 0; index < count(); ++index) {
        for (const auto& tab : tabs_) {
            if (tab->getPage() == widget(index)) inTabOrder.push_back(tab.get());
        }
    }
    return inTabOrder;
}

}  // namespace kestrion
