#pragma once
// The common part of the layouts whose height follows their width (the wrapping header
// row, the card grid): they own their items, measure and place them in one pass
// (arrange()), and leave out hidden items.
#include <QLayout>
#include <QList>

#include <vector>

namespace varnholt {

class ReflowingLayout : public QLayout {
    Q_OBJECT

public:
    explicit ReflowingLayout(QWidget* parent);
    ~ReflowingLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

protected:
    /// Places the items in `rect` (with the margins) and returns the height used; with
    /// `apply` false only measures.
    virtual int arrange(const QRect& rect, bool apply) const = 0;

    /// The shown items, in the order they were added: hidden widgets take no place.
    std::vector<QLayoutItem*> shownItems() const;
    /// The height `item` needs at `width`.
    static int heightAt(const QLayoutItem* item, int width);

private:
    QList<QLayoutItem*> items_;
};

}  // namespace varnholt
