// The writing window's editor with a document of 5,000 lines: a caret move into a flagged place
// and out again, and a key typed and taken back, with 5,000 flagged places (one on each line)
// against the same editor with none. Each step includes the redraw it causes; the error card is
// switched off, as it shows the one error under the cursor whatever else is marked.

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>

#include <memory>

#include "checkdata.h"
#include "config.h"
#include "settingkeys.h"
#include "syntaxhighlighter.h"
#include "texteditex.h"
#include "widgetbench.h"

namespace {

constexpr int kLines = 5000;
const QString kWords = QStringLiteral("他门");

QString makeDocument()
{
    QString text;
    for (int line = 0; line < kLines; ++line)
        text += QStringLiteral("第%1行，我们和%2一起去学校，路上说了很多话。\n").arg(line).arg(kWords);
    return text;
}

CHECK_DATAS makeResults(const QString& text)
{
    CHECK_DATAS results;
    for (int at = text.indexOf(kWords); at >= 0; at = text.indexOf(kWords, at + kWords.size())) {
        auto data = std::make_shared<CheckData>();
        data->words = kWords.toStdString();
        _CHECK_DATA_POS_ range;
        range.begin = unsigned(at);
        range.end = unsigned(at + kWords.size() - 1);
        data->pos.push_back(range);
        results.push_back(data);
    }
    return results;
}

// An editor on the document, marked with the places or with none, all drawn once.
std::unique_ptr<TextEditEx> makeEditor(bool marked)
{
    auto editor = std::make_unique<TextEditEx>();
    editor->resize(800, 600);
    editor->setPlainText(makeDocument());
    CHECK_DATAS results = marked ? makeResults(editor->toPlainText()) : CHECK_DATAS();
    editor->setCheckData(results);
    editor->show();
    editor->highlighter()->timerTickRefresh();
    QApplication::processEvents();
    return editor;
}

// The middle line: its place, and a point outside it.
int middleMark(const TextEditEx& editor)
{
    const QTextBlock block = editor.document()->findBlockByNumber(kLines / 2);
    return block.position() + block.text().indexOf(kWords) + 1;
}

void settle(TextEditEx& editor)
{
    // What was left for the highlighter's next tick is part of the step.
    editor.highlighter()->timerTickRefresh();
    QApplication::processEvents();
}

void moveCaret(benchmark::State& state, bool marked)
{
    const auto editor = makeEditor(marked);
    const int inside = middleMark(*editor);
    for (auto _ : state) {
        for (const int at : {inside, inside - 4}) {
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(at);
            editor->setTextCursor(cursor);
            settle(*editor);
        }
    }
}

void typeKey(benchmark::State& state, bool marked)
{
    const auto editor = makeEditor(marked);
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(middleMark(*editor) - 4);
    editor->setTextCursor(cursor);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor.get(), &press);
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(editor.get(), &back);
        settle(*editor);
    }
}

void BM_CaretMoveMarked(benchmark::State& state) { moveCaret(state, true); }
void BM_CaretMoveUnmarked(benchmark::State& state) { moveCaret(state, false); }
void BM_TypeKeyMarked(benchmark::State& state) { typeKey(state, true); }
void BM_TypeKeyUnmarked(benchmark::State& state) { typeKey(state, false); }
BENCHMARK(BM_CaretMoveMarked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaretMoveUnmarked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeKeyMarked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeKeyUnmarked)->Unit(benchmark::kMicrosecond);

} // namespace

KORRELO_BENCH_RATIO(caret_move_5000_lines_5000_places, "BM_CaretMoveMarked", "BM_CaretMoveUnmarked");
KORRELO_BENCH_RATIO(typed_key_5000_lines_5000_places, "BM_TypeKeyMarked", "BM_TypeKeyUnmarked");

int main(int argc, char** argv)
{
    return korrelo_bench::runWidgetBenchmarks(argc, argv, [] {
        static bool tipShown = true;
        Config* config = GetConfig();
        if (!config)
            return;
        tipShown = config->getValueBool(SettingKeys::ShowErrorTip, true);
        config->setValueBool(SettingKeys::ShowErrorTip, false);
        // The user's setting is put back as the application ends.
        qAddPostRoutine([] {
            if (Config* config = GetConfig())
                config->setValueBool(SettingKeys::ShowErrorTip, tipShown);
        });
    });
}
