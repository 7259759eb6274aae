#include "texts/GameTexts.h"

#include <vector>

#include <array>
#include <mutex>
#include <utility>

namespace twinfall {
namespace {

/// One text per language entry, in LanguageEntry order.
using Column = std::array<const char*, kLanguageEntryCount>;

static_assert(IndexOf(LanguageEntry::ChineseTraditional) + 1 == kLanguageEntryCount);

constexpr Column kGameover = {
    "GAME OVER",  // English
    "jeu terminé",  // French
    "Das Spiel ist aus",  // German
    "Juego terminado",  // Spanish
    "Fim do jogo",  // Portuguese
    "ИГРА ЗАКОНЧЕНА",  // Russian
    "oyun bitti",  // Turkish
    "ゲームオーバー",  // Japanese
    "게임 끝",  // Korean
    "遊戲結束",  // Chinese
    "游戏结束",  // ChineseSimplified
    "遊戲結束",  // ChineseTraditional
};

constexpr Column kBestscore = {
    "BEST SCORE",  // English
    "meilleur score",  // French
    "Beste Punktzahl",  // German
    "Mejor puntuación",  // Spanish
    "Melhor pontuação",  // Portuguese
    "ЛУЧШИЙ СЧЕТ",  // Russian
    "en iyi puan",  // Turkish
    "最高のスコア",  // Japanese
    "최고 점수",  // Korean
    "最佳得分",  // Chinese
    "最佳得分",  // ChineseSimplified
    "最佳得分",  // ChineseTraditional
};

constexpr Column kBestlevel = {
    "BEST LEVEL",  // English
    "meilleur niveau",  // French
    "Beste Niveau",  // German
    "Mejor nivel",  // Spanish
    "Melhor nível",  // Portuguese
    "ЛУЧШИЙ УРОВЕНЬ",  // Russian
    "en iyi seviye",  // Turkish
    "最高レベル",  // Japanese
    "최고 수준",  // Korean
    "最佳關卡",  // Chinese
    "最佳关卡",  // ChineseSimplified
    "最佳關卡",  // ChineseTraditional
};

constexpr Column kQuit = {
    "QUIT",  // English
    "quitter",  // French
    "Beenden der Spiele",  // German
    "Salir",  // Spanish
    "SAIR",  // Portuguese
    "ВЫЙТИ",  // Russian
    "çıkış",  // Turkish
    "出口",  // Japanese
    "출구",  // Korean
    "退出遊戲",  // Chinese
    "退出游戏",  // ChineseSimplified
    "退出遊戲",  // ChineseTraditional
};

constexpr Column kAdResume = {
    "continue",  // English
    "Continuer",  // French
    "Weiter",  // German
    "Continuar",  // Spanish
    "Continuar",  // Portuguese
    "ПРОДОЛЖИТЬ",  // Russian
    "sürdürmek",  // Turkish
    "続ける",  // Japanese
    "계속",  // Korean
    "continue",  // Chinese
    "继续",  // ChineseSimplified
    "繼續",  // ChineseTraditional
};

constexpr Column kAdCancel = {
    "NO, GIVE UP",  // English
    "non, abandonne",  // French
    "Nein, gib auf",  // German
    "no, ríndete",  // Spanish
    "não, desisto",  // Portuguese
    "Нет, сдаться",  // Russian
    "hayır, pes ediyorum",  // Turkish
    "いいえ、あきらめます",  // Japanese
    "아니, 포기",  // Korean
    "不，放棄",  // Chinese
    "不，放弃",  // ChineseSimplified
    "不，放棄",  // ChineseTraditional
};

constexpr Column kAdQuestion = {
    "Would you like to continue?",  // English
    "Voulez-vous continuer?",  // French
    "Willst du weiter machen? ",  // German
    "Te gustaria continuar?",  // Spanish
    "Você gostaria de continuar? ",  // Portuguese
    "Желаете ли вы продолжить?",  // Russian
    "Devam etmek ister misin? ",  // Turkish
    "続けますか",  // Japanese
    "계속 하시겠습니까",  // Korean
    "你想繼續嗎",  // Chinese
    "你想继续吗",  // ChineseSimplified
    "你想繼續嗎",  // ChineseTraditional
};

constexpr Column kResume = {
    "back",  // English
    "en arrière",  // French
    "Geht zurück",  // German
    "Atrás",  // Spanish
    "Voltar",  // Portuguese
    "НАЗАД",  // Russian
    "geri",  // Turkish
    "バック",  // Japanese
    "뒤",  // Korean
    "後面",  // Chinese
    "后面",  // ChineseSimplified
    "後面",  // ChineseTraditional
};

constexpr Column kStartGame = {
    "START GAME",  // English
    "commencer le jeu",  // French
    "Starten Sie das Spiel",  // German
    "Empezar juego",  // Spanish
    "Começar o jogo",  // Portuguese
    "НАЧАТЬ ИГРУ",  // Russian
    "oyunu başlat",  // Turkish
    "ゲームを始める",  // Japanese
    "게임을 시작하다",  // Korean
    "開始遊戲",  // Chinese
    "开始游戏",  // ChineseSimplified
    "開始遊戲",  // ChineseTraditional
};

constexpr Column kSound = {
    "SOUND",  // English
    "sons",  // French
    "Töne",  // German
    "Sonidos",  // Spanish
    "Sons",  // Portuguese
    "ЗВУКИ",  // Russian
    "sesleri",  // Turkish
    "音",  // Japanese
    "소리",  // Korean
    "聲音",  // Chinese
    "声音",  // ChineseSimplified
    "聲音",  // ChineseTraditional
};

constexpr Column kMusic = {
    "MUSIC",  // English
    "musique",  // French
    "Musik",  // German
    "Música",  // Spanish
    "Música",  // Portuguese
    "МУЗЫКА",  // Russian
    "müzik",  // Turkish
    "音楽",  // Japanese
    "음악",  // Korean
    "音樂",  // Chinese
    "音乐",  // ChineseSimplified
    "音樂",  // ChineseTraditional
};

constexpr Column kVibration = {
    "VIBRATION",  // English
    "vibration",  // French
    "VIBRATION",  // German
    "Vibración",  // Spanish
    "Vibração",  // Portuguese
    "вибрация",  // Russian
    "titreşim",  // Turkish
    "振動",  // Japanese
    "진동",  // Korean
    "振動",  // Chinese
    "振动",  // ChineseSimplified
    "振動",  // ChineseTraditional
};

constexpr Column kBack = {
    "back",  // English
    "en arrière",  // French
    "Geht zurück",  // German
    "Atrás",  // Spanish
    "Voltar",  // Portuguese
    "НАЗАД",  // Russian
    "geri",  // Turkish
    "バック",  // Japanese
    "뒤",  // Korean
    "後面",  // Chinese
    "后面",  // ChineseSimplified
    "後面",  // ChineseTraditional
};

constexpr Column kNewLevels = {
    "NEW LEVELS",  // English
    "nouveaux niveaux",  // French
    "Neue Niveaus",  // German
    "Nuevos niveles",  // Spanish
    "Novos níveis",  // Portuguese
    "НОВЫЕ УРОВНИ",  // Russian
    "yeni seviyeler",  // Turkish
    "新しいレベル",  // Japanese
    "새로운 수준",  // Korean
    "新關卡",  // Chinese
    "新关卡",  // ChineseSimplified
    "新關卡",  // ChineseTraditional
};

constexpr Column kStandardLevels = {
    "STANDARD LEVELS",  // English
    "niveaux standards",  // French
    "Standardniveaus",  // German
    "Niveles estándar",  // Spanish
    "Níveis standard",  // Portuguese
    "СТАНДАРТНЫЕ УРОВНИ",  // Russian
    "standart seviyeler",  // Turkish
    "標準レベル",  // Japanese
    "표준 수준",  // Korean
    "標準遊戲關卡",  // Chinese
    "标准游戏关卡",  // ChineseSimplified
    "標準遊戲關卡",  // ChineseTraditional
};

constexpr Column kSettings = {
    "SETTINGS",  // English
    "réglages",  // French
    "Einstellungen",  // German
    "Configuración",  // Spanish
    "Configurações",  // Portuguese
    "НАСТРОЙКИ",  // Russian
    "ayarlar",  // Turkish
    "設定",  // Japanese
    "설정",  // Korean
    "遊戲設置",  // Chinese
    "游戏设置",  // ChineseSimplified
    "遊戲設置",  // ChineseTraditional
};

constexpr Column kShop = {
    "SHOP",  // English
    "store",  // French
    "Shop",  // German
    "Tienda",  // Spanish
    "Loja",  // Portuguese
    "МАГАЗИН",  // Russian
    "mağaza",  // Turkish
    "格納",  // Japanese
    "저장",  // Korean
    "商店",  // Chinese
    "游戏店",  // ChineseSimplified
    "商店",  // ChineseTraditional
};

constexpr Column kMenu = {
    "MENU",  // English
    "menu",  // French
    "Menü",  // German
    "Menú",  // Spanish
    "Menu",  // Portuguese
    "МЕНЮ",  // Russian
    "Menü",  // Turkish
    "メニュー",  // Japanese
    "메뉴",  // Korean
    "菜單",  // Chinese
    "菜单",  // ChineseSimplified
    "菜單",  // ChineseTraditional
};

constexpr Column kRestart = {
    "RESTART",  // English
    "recommencer",  // French
    "Neustart",  // German
    "Reiniciar",  // Spanish
    "Reiniciar",  // Portuguese
    "РЕСТАРТ",  // Russian
    "tekrar başlat",  // Turkish
    "再起動",  // Japanese
    "재시작",  // Korean
    "重新開始",  // Chinese
    "重新开始",  // ChineseSimplified
    "重新開始",  // ChineseTraditional
};

constexpr Column kScore = {
    "points",  // English
    "points",  // French
    "Punkte",  // German
    "Puntos",  // Spanish
    "Pontuação",  // Portuguese
    "очки",  // Russian
    "makas",  // Turkish
    "ポイント",  // Japanese
    "포인트들",  // Korean
    "點數",  // Chinese
    "点数",  // ChineseSimplified
    "點數",  // ChineseTraditional
};

constexpr Column kPointsLeft = {
    "points available",  // English
    "points disponibles",  // French
    "Punkte zur Verfügung",  // German
    "puntos disponibles",  // Spanish
    "pontos disponíveis",  // Portuguese
    "Очков доступно",  // Russian
    "mevcut puanlar",  // Turkish
    "利用可能なポイント",  // Japanese
    "사용 가능한 포인트",  // Korean
    "可用積分",  // Chinese
    "可用积分",  // ChineseSimplified
    "可用積分",  // ChineseTraditional
};

constexpr Column kLives = {
    "Lives:",  // English
    "vies",  // French
    "Leben",  // German
    "Vidas",  // Spanish
    "Vidas",  // Portuguese
    "Жизни:",  // Russian
    "hayatları",  // Turkish
    "生きている",  // Japanese
    "삶",  // Korean
    "生命",  // Chinese
    "生命",  // ChineseSimplified
    "生命",  // ChineseTraditional
};

constexpr Column k1Live = {
    "1 life",  // English
    "1 vie",  // French
    "ein Leben",  // German
    "1 vida",  // Spanish
    "1 vida",  // Portuguese
    "1 жизнь",  // Russian
    "1 hayat",  // Turkish
    "1ライフ",  // Japanese
    "1 생활",  // Korean
    "一個生命",  // Chinese
    "一个生命",  // ChineseSimplified
    "一個生命",  // ChineseTraditional
};

constexpr Column kLevel = {
    "Level",  // English
    "niveau",  // French
    "Niveau",  // German
    "Nivel",  // Spanish
    "Nível",  // Portuguese
    "lvl",  // Russian
    "seviye",  // Turkish
    "レベル",  // Japanese
    "수평",  // Korean
    "關卡",  // Chinese
    "关卡",  // ChineseSimplified
    "關卡",  // ChineseTraditional
};

constexpr Column kInfo1 = {
    "click to change the direction of the balls",  // English
    "clique sur les balles pour changer leur direction",  // French
    "Klicken Sie auf die Kugeln, um die Richtung zu ändern",  // German
    "Haz clic para que las bolas cambien su dirección",  // Spanish
    "Clica para os balões mudarem de sentido",  // Portuguese
    "Кликай, чтобы шары поменяли направление",  // Russian
    "click to change the direction of the balls",  // Turkish
    "click to change the direction of the balls",  // Japanese
    "click to change the direction of the balls",  // Korean
    "點擊球改變方向",  // Chinese
    "点击球改变方向",  // ChineseSimplified
    "點擊球改變方向",  // ChineseTraditional
};

constexpr Column kInfo2 = {
    "press and hold to change quickly the position of the balls",  // English
    "appuies et maintiens pour un changement rapide de la position des balles",  // French
    "Drücken und halten Sie diese Taste, um die Position der Kugeln schnell zu ändern.",  // German
    "Mantén presionado para cambiar rápidamente la posición de las bolas",  // Spanish
    "Pressiona, para rapidamente mudar a posição  dos balões",  // Portuguese
    "Нажми и держи для быстрой смены положения шаров",  // Russian
    "press and hold to change quickly the position of the balls",  // Turkish
    "press and hold to change quickly the position of the balls",  // Japanese
    "press and hold to change quickly the position of the balls",  // Korean
    "按住可快速更改球的位置",  // Chinese
    "按住可快速更改球的位置",  // ChineseSimplified
    "按住可快速更改球的位置",  // ChineseTraditional
};

constexpr Column kInfo3 = {
    "don't touch obstacles",  // English
    "ne touche pas les obstacles",  // French
    "Berühren Sie nicht die Hindernisse.",  // German
    "No toques los obstáculos",  // Spanish
    "Não toques nos obstáculos",  // Portuguese
    "Не прикасайся к препятствиям",  // Russian
    "don't touch obstacles",  // Turkish
    "don't touch obstacles",  // Japanese
    "don't touch obstacles",  // Korean
    "不要碰到障礙物",  // Chinese
    "不要碰到障碍物",  // ChineseSimplified
    "不要碰到障礙物",  // ChineseTraditional
};

constexpr Column kInfo4 = {
    "pass levels on the selected routes",  // English
    "passe les niveaux sur les routes séléctionnées",  // French
    "Gehen Sie durch die Niveaus auf den ausgewählten Routen.",  // German
    "Pasa los niveles por rutas seleccionadas",  // Spanish
    "Passa os níveis pelos caminhos traçados",  // Portuguese
    "Проходи уровни по выделенным маршрутам",  // Russian
    "pass levels on the selected routes",  // Turkish
    "pass levels on the selected routes",  // Japanese
    "pass levels on the selected routes",  // Korean
    "在所選路線上完成關卡",  // Chinese
    "在所选路线上完成关卡",  // ChineseSimplified
    "在所選路線上完成關卡",  // ChineseTraditional
};

constexpr Column kRatingText = {
    "if you like our game could you rate it",  // English
    "si vous aimez notre jeu pourriez-vous noter",  // French
    "Wenn Ihnen unser Spiel gefällt, können Sie es bewerten",  // German
    "si te gusta nuestro juego podrías calificarlo",  // Spanish
    "se você gosta do nosso jogo, poderia classificá-lo",  // Portuguese
    "Если вам нравится наша игра, могли бы вы оценить ее?",  // Russian
    "Eğer oyunumuzu seviyorsanız oylayabilir misiniz",  // Turkish
    "あなたが私たちのゲームが好きなら、あなたはそれを評価することができます",  // Japanese
    "당신이 우리의 게임을 좋아한다면 당신은 그것을 평가 할 수 있습니다",  // Korean
    "如果您喜歡我們的遊戲，可以給它打分嗎",  // Chinese
    "如果您喜欢我们的游戏，可以给它打分吗",  // ChineseSimplified
    "如果您喜歡我們的遊戲，可以給它打分嗎",  // ChineseTraditional
};

constexpr Column kRatingButtonText = {
    "Rate",  // English
    "taux",  // French
    "Bewertung",  // German
    "tarifa",  // Spanish
    "taxa",  // Portuguese
    "Оценить",  // Russian
    "oran",  // Turkish
    "割合",  // Japanese
    "율",  // Korean
    "率",  // Chinese
    "率",  // ChineseSimplified
    "率",  // ChineseTraditional
};

constexpr Column kCloseRatingButtonText = {
    "Close",  // English
    "proche",  // French
    "schließen",  // German
    "no, ríndete",  // Spanish
    "Fechar",  // Portuguese
    "Закрыть",  // Russian
    "kapat",  // Turkish
    "閉じる",  // Japanese
    "닫기",  // Korean
    "關",  // Chinese
    "关",  // ChineseSimplified
    "關",  // ChineseTraditional
};

constexpr Column kLaterRatingButtonText = {
    "Later",  // English
    "plus tard",  // French
    "später",  // German
    "más tarde",  // Spanish
    "mais tarde",  // Portuguese
    "Позже",  // Russian
    "sonra",  // Turkish
    "後",  // Japanese
    "나중",  // Korean
    "後來",  // Chinese
    "后来",  // ChineseSimplified
    "後來",  // ChineseTraditional
};
constexpr Column kPointsShort = {
    "{0} more points needed",  // English
    "il manque {0} points",  // French
    "Es fehlen {0} Punkte",  // German
    "faltan {0} puntos",  // Spanish
    "faltam {0} pontos",  // Portuguese
    "нужно ещё очков: {0}",  // Russian
    "{0} puan daha gerekli",  // Turkish
    "あと{0}ポイント必要です",  // Japanese
    "{0}포인트가 더 필요합니다",  // Korean
    "還需要{0}積分",  // Chinese
    "还需要{0}积分",  // ChineseSimplified
    "還需要{0}積分",  // ChineseTraditional
};

constexpr Column kFirstRunHint = {
    "Tap: both balls swing across.\nHold: they stay crossed.\nThe angel may cross +, the demon −.",  // English
    "Touchez : les deux balles traversent.\nMaintenez : elles restent croisées.\nL'ange passe le +, le démon le −.",  // French
    "Tippen: Beide Kugeln schwingen hinüber.\nHalten: Sie bleiben drüben.\nDer Engel darf durch +, der Teufel durch −.",  // German
    "Toca: las dos bolas cruzan.\nMantén: se quedan cruzadas.\nEl ángel cruza el +, el demonio el −.",  // Spanish
    "Toque: as duas bolas atravessam.\nSegure: ficam cruzadas.\nO anjo atravessa o +, o demónio o −.",  // Portuguese
    "Нажми: оба шара перелетят.\nДержи: они останутся там.\nАнгел проходит +, демон −.",  // Russian
    "Dokun: iki top karşıya geçer.\nBasılı tut: orada kalırlar.\nMelek +, şeytan − alandan geçer.",  // Turkish
    "タップ：2つのボールが反対側へ。\n長押し：そのまま保つ。\n天使は+、悪魔は−を通れる。",  // Japanese
    "탭: 두 공이 반대편으로 넘어갑니다.\n길게 누르기: 그대로 머뭅니다.\n천사는 +, 악마는 − 구역을 지납니다.",  // Korean
    "點擊：兩顆球換到對面。\n按住：留在對面。\n天使可穿過+，惡魔可穿過−。",  // Chinese
    "点击：两颗球换到对面。\n按住：留在对面。\n天使可穿过+，恶魔可穿过−。",  // ChineseSimplified
    "點擊：兩顆球換到對面。\n按住：留在對面。\n天使可穿過+，惡魔可穿過−。",  // ChineseTraditional
};

constexpr Column kWatch = {
    "WATCH REPLAY",  // English
    "Revoir la partie",  // French
    "Noch mal ansehen",  // German
    "Ver repetición",  // Spanish
    "Rever partida",  // Portuguese
    "СМОТРЕТЬ ПОВТОР",  // Russian
    "tekrarı izle",  // Turkish
    "リプレイを見る",  // Japanese
    "리플레이 보기",  // Korean
    "觀看重播",  // Chinese
    "观看重播",  // ChineseSimplified
    "觀看重播",  // ChineseTraditional
};

constexpr Column kWatchBest = {
    "WATCH BEST RUN",  // English
    "Revoir le record",  // French
    "Bestes Spiel ansehen",  // German
    "Ver mejor partida",  // Spanish
    "Ver melhor partida",  // Portuguese
    "СМОТРЕТЬ РЕКОРД",  // Russian
    "en iyi oyunu izle",  // Turkish
    "ベストプレイを見る",  // Japanese
    "최고 기록 보기",  // Korean
    "觀看最佳紀錄",  // Chinese
    "观看最佳纪录",  // ChineseSimplified
    "觀看最佳紀錄",  // ChineseTraditional
};

constexpr Column kReplay = {
    "REPLAY",  // English
    "Replay",  // French
    "Wiederholung",  // German
    "Repetición",  // Spanish
    "Replay",  // Portuguese
    "ПОВТОР",  // Russian
    "tekrar",  // Turkish
    "リプレイ",  // Japanese
    "리플레이",  // Korean
    "重播",  // Chinese
    "重播",  // ChineseSimplified
    "重播",  // ChineseTraditional
};

constexpr Column kFastForward = {
    "FAST ×4",  // English
    "Rapide ×4",  // French
    "Schnell ×4",  // German
    "Rápido ×4",  // Spanish
    "Rápido ×4",  // Portuguese
    "БЫСТРО ×4",  // Russian
    "hızlı ×4",  // Turkish
    "早送り ×4",  // Japanese
    "빨리 ×4",  // Korean
    "快轉 ×4",  // Chinese
    "快进 ×4",  // ChineseSimplified
    "快轉 ×4",  // ChineseTraditional
};

constexpr Column kReducedFlashing = {
    "REDUCED FLASHING",  // English
    "moins de clignotements",  // French
    "Weniger Blinken",  // German
    "Menos destellos",  // Spanish
    "Menos piscadas",  // Portuguese
    "МЕНЬШЕ МИГАНИЯ",  // Russian
    "az yanıp sönme",  // Turkish
    "点滅を減らす",  // Japanese
    "깜박임 줄이기",  // Korean
    "減少閃爍",  // Chinese
    "减少闪烁",  // ChineseSimplified
    "減少閃爍",  // ChineseTraditional
};

struct SourceSlot {
    std::mutex mutex;
    std::function<std::string()> source;
};

SourceSlot& Slot() {
    static SourceSlot slot;
    return slot;
}

std::string ReadReport() {
    std::function<std::string()> source;
    {
        // Copy under the lock and call outside it, so a source may itself read texts.
        std::lock_guard lock(Slot().mutex);
        source = Slot().source;
    }
    if (!source) return {};
    try {
        return source();
    } catch (...) {
        // A label must always get a text; an unreadable language is treated as no language.
        return {};
    }
}

std::string Select(const Column& column) { return column[IndexOf(GameTexts::CurrentLanguage())]; }

}  // namespace

void GameTexts::SetLanguageSource(std::function<std::string()> source) {
    std::lock_guard lock(Slot().mutex);
    Slot().source = std::move(source);
}

LanguageEntry GameTexts::CurrentLanguage() { return LanguageEntryFor(ReadReport()); }

std::vector<std::string> GameTexts::AllTexts(LanguageEntry entry) {
    // Every column above: a text added to the game belongs here too, or the browser build's
    // cut-down fonts will not hold its characters.
    static const Column* const kAll[] = {
        &kGameover,
        &kBestscore,
        &kBestlevel,
        &kQuit,
        &kAdResume,
        &kAdCancel,
        &kAdQuestion,
        &kResume,
        &kStartGame,
        &kSound,
        &kMusic,
        &kVibration,
        &kBack,
        &kNewLevels,
        &kStandardLevels,
        &kSettings,
        &kShop,
        &kMenu,
        &kRestart,
        &kScore,
        &kPointsLeft,
        &kLives,
        &k1Live,
        &kLevel,
        &kInfo1,
        &kInfo2,
        &kInfo3,
        &kInfo4,
        &kRatingText,
        &kRatingButtonText,
        &kCloseRatingButtonText,
        &kLaterRatingButtonText,
        &kPointsShort,
        &kFirstRunHint,
        &kWatch,
        &kWatchBest,
        &kReplay,
        &kFastForward,
        &kReducedFlashing,
    };
    std::vector<std::string> out;
    for (const Column* column : kAll) out.emplace_back((*column)[IndexOf(entry)]);
    return out;
}

std::string GameTexts::STRING_GAMEOVER() { return Select(kGameover); }
std::string GameTexts::STRING_BESTSCORE() { return Select(kBestscore); }
std::string GameTexts::STRING_BESTLEVEL() { return Select(kBestlevel); }
std::string GameTexts::STRING_QUIT() { return Select(kQuit); }
std::string GameTexts::STRING_AD_RESUME() { return Select(kAdResume); }
std::string GameTexts::STRING_AD_CANCEL() { return Select(kAdCancel); }
std::string GameTexts::STRING_AD_QUESTION() { return Select(kAdQuestion); }
std::string GameTexts::STRING_RESUME() { return Select(kResume); }
std::string GameTexts::STRING_START_GAME() { return Select(kStartGame); }
std::string GameTexts::STRING_SOUND() { return Select(kSound); }
std::string GameTexts::STRING_MUSIC() { return Select(kMusic); }
std::string GameTexts::STRING_VIBRATION() { return Select(kVibration); }
std::string GameTexts::STRING_BACK() { return Select(kBack); }
std::string GameTexts::STRING_NEW_LEVELS() { return Select(kNewLevels); }
std::string GameTexts::STRING_STANDARD_LEVELS() { return Select(kStandardLevels); }
std::string GameTexts::STRING_SETTINGS() { return Select(kSettings); }
std::string GameTexts::STRING_SHOP() { return Select(kShop); }
std::string GameTexts::STRING_MENU() { return Select(kMenu); }
std::string GameTexts::STRING_RESTART() { return Select(kRestart); }
std::string GameTexts::STRING_SCORE() { return Select(kScore); }
std::string GameTexts::STRING_POINTS_LEFT() { return Select(kPointsLeft); }
std::string GameTexts::STRING_LIVES() { return Select(kLives); }
std::string GameTexts::STRING_1_LIVE() { return Select(k1Live); }
std::string GameTexts::STRING_LEVEL() { return Select(kLevel); }
std::string GameTexts::STRING_INFO_1() { return Select(kInfo1); }
std::string GameTexts::STRING_INFO_2() { return Select(kInfo2); }
std::string GameTexts::STRING_INFO_3() { return Select(kInfo3); }
std::string GameTexts::STRING_INFO_4() { return Select(kInfo4); }
std::string GameTexts::STRING_RATING_TEXT() { return Select(kRatingText); }
std::string GameTexts::STRING_RATING_BUTTON_TEXT() { return Select(kRatingButtonText); }
std::string GameTexts::STRING_CLOSE_RATING_BUTTON_TEXT() { return Select(kCloseRatingButtonText); }
std::string GameTexts::STRING_LATER_RATING_BUTTON_TEXT() { return Select(kLaterRatingButtonText); }

std::string GameTexts::STRING_POINTS_SHORT() { return Select(kPointsShort); }
std::string GameTexts::STRING_FIRST_RUN_HINT() { return Select(kFirstRunHint); }
std::string GameTexts::STRING_WATCH() { return Select(kWatch); }
std::string GameTexts::STRING_WATCH_BEST() { return Select(kWatchBest); }
std::string GameTexts::STRING_REPLAY() { return Select(kReplay); }
std::string GameTexts::STRING_FAST_FORWARD() { return Select(kFastForward); }
std::string GameTexts::STRING_REDUCED_FLASHING() { return Select(kReducedFlashing); }

}  // namespace twinfall
