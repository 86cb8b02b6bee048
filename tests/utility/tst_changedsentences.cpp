#include <QtTest>

#include "changedsentences.h"
#include "editlog.h"
#include "resultplaces.h"

namespace {

// A result flagging words at begin, as the service gives it.
std::shared_ptr<CheckData> flagged(const QString& words, int begin)
{
    auto data = std::make_shared<CheckData>();
    data->words = words.toStdString();
    _CHECK_DATA_POS_ place;
    place.begin = uint32_t(begin);
    place.end = uint32_t(begin + words.size() - 1);
    data->pos.push_back(place);
    return data;
}

QStringList placesIn(const QString& text, const CHECK_DATAS& results)
{
    QStringList found;
    for (const auto& data : results) {
        for (const _CHECK_DATA_POS_& place : data->pos)
            found << QStringLiteral("%1@%2").arg(text.mid(int(place.begin), int(place.end - place.begin + 1))).arg(place.begin);
    }
    return found;
}

} // namespace

class TestChangedSentences : public QObject
{
    Q_OBJECT
private slots:
    void checkedAgainAndPlacedBack_data();
    void checkedAgainAndPlacedBack();
    void resultsFollowUntouchedSentences();
};

void TestChangedSentences::checkedAgainAndPlacedBack_data()
{
    QTest::addColumn<QString>("text");       // as the edit left it
    QTest::addColumn<int>("position");       // the edit: put in at position, removing removed
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("sent");       // the sentences checked again
    QTest::addColumn<QString>("words");      // a finding in them, placed back
    QTest::addColumn<int>("placed");
    QTest::newRow("a key in the middle sentence") << "甲。他说不了了。乙。" << 4 << 0 << 1 << "他说不了了。\n"
                                                  << "了了" << 5;
    QTest::newRow("put in at a sentence's start") << "甲。前言。他门来了。" << 2 << 0 << 3 << "前言。他门来了。\n"
                                                  << "他门" << 5;
    QTest::newRow("a sentence end removed joins two") << "甲他门来了。乙。" << 1 << 1 << 0 << "甲他门来了。\n"
                                                      << "他门" << 1;
    QTest::newRow("the last line, without an end") << "第一行\n他门来了" << 6 << 0 << 2 << "他门来了\n" << "他门" << 4;
    QTest::newRow("a sentence removed whole") << "甲。乙。" << 2 << 5 << 0 << "乙。\n" << "乙" << 2;
    QTest::newRow("only a sentence end left") << "。" << 0 << 3 << 0 << "" << "" << -1;
}

void TestChangedSentences::checkedAgainAndPlacedBack()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(int, added);
    QFETCH(QString, sent);
    QFETCH(QString, words);
    QFETCH(int, placed);
    EditLog edits;
    edits.record(size_t(position), size_t(removed), size_t(added));
    const ChangedSentences changed(text.toStdU16String(), edits);
    const QString joined = QString::fromStdU16String(changed.text());
    QCOMPARE(joined, sent);
    if (words.isEmpty())
        return;
    CHECK_DATAS results{flagged(words, joined.indexOf(words)), flagged(QStringLiteral("\n"), joined.size() - 1)};
    // The line end put between sentences is no place in the text.
    QCOMPARE(changed.placeBack(results), size_t(1));
    QCOMPARE(placesIn(text, results), QStringList{QStringLiteral("%1@%2").arg(words).arg(placed)});
}

void TestChangedSentences::resultsFollowUntouchedSentences()
{
    // 了了 and 他门 flagged in 他说了了。我们和他门去。; a key typed into the first sentence.
    const QString taken = QStringLiteral("他说了了。我们和他门去。");
    const QString now = QStringLiteral("啊他说了了。我们和他门去。");
    EditLog edits;
    edits.record(0, 0, 1);
    const std::shared_ptr<CheckData> shared = flagged(QStringLiteral("他门"), 8);
    CHECK_DATAS results{flagged(QStringLiteral("了了"), 2), shared, nullptr};
    QCOMPARE(ResultPlaces::follow(results, taken.toStdU16String(), edits), size_t(1));
    QCOMPARE(placesIn(now, {results.at(0)}), QStringList{"他门@9"});
    // The caller's result is left as it came; a result without places is kept.
    QCOMPARE(shared->pos.front().begin, 8u);
    QCOMPARE(int(results.size()), 2);
    QVERIFY(!results.at(1));
}

QTEST_APPLESS_MAIN(TestChangedSentences)
#include "tst_changedsentences.moc"
