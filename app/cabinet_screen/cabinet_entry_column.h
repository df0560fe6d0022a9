#pragma once
// The left column of a connected cabinet screen: the account's own images, one tab per
// list the roles allow, the search field and the loaded entries with the way to the next
// page. The search text is the column's; filtering never asks the service.
#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace varnholt {

class CabinetPlainButton;
class CabinetScreenModel;
class CorvasseButton;
class CorvasseInput;

class CabinetEntryColumn final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 255;

    CabinetEntryColumn(CabinetScreenModel& model, QWidget* parent = nullptr);

    QString query() const;
    void setQuery(const QString& query);

    CorvasseButton* ownImagesButton() const { return ownImages_; }
    CorvasseInput* searchField() const { return search_; }
    const std::vector<CabinetPlainButton*>& tabButtons() const { return tabs_; }
    const std::vector<CabinetPlainButton*>& rowButtons() const { return rows_; }
    /// "Дальше", or nothing while there is no next page.
    CorvasseButton* moreButton() const { return more_; }
    /// "Сервер ограничил список", or nothing.
    QLabel* limitLine() const { return limit_; }

signals:
    void queryChanged();

private:
    void refreshOwnImages();
    void rebuildTabs();
    void rebuildList();

    CabinetScreenModel& model_;
    CorvasseButton* ownImages_;
    QWidget* tabBox_;
    QVBoxLayout* tabLayout_;
    CorvasseInput* search_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    std::vector<CabinetPlainButton*> tabs_;
    std::vector<CabinetPlainButton*> rows_;
    CorvasseButton* more_ = nullptr;
    QLabel* limit_ = nullptr;
};

}  // namespace varnholt
