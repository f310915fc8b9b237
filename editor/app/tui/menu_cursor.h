#pragma once
// The highlighted item of a menu and the first item shown, as the keys move
// them. Every item can be chosen, empty ones too.
namespace quillet::app::tui {

class MenuCursor {
public:
    MenuCursor(int count, bool wrap) : count_(count), wrap_(wrap) {}

    int current() const { return current_; }
    int firstShown() const { return firstShown_; }

    void Up() { Step(-1); }
    void Down() { Step(1); }
    void Home() { current_ = 0; }
    void End() { current_ = count_ - 1; }
    void PageUp(int rows);
    void PageDown(int rows);
    // Scrolls so the current item lies among `rows` items shown.
    void Reveal(int rows);

private:
    void Step(int delta);

    int count_;
    bool wrap_;
    int current_ = 0;
    int firstShown_ = 0;
};

}  // namespace quillet::app::tui
