// The shared names of the game's fonts, map files, audio folders, extensions,
// music macros and sound files. The application delegate turns the folders
// and extensions into the macros "sound_dir", "sound_ext", "music_dir" and
// "music_ext"; "ini/sounds.xml" defines the music macros from those; code
// plays the sounds below through AudioEngine, data files name the rest of
// them by macros.
#pragma once

namespace engine {

// Bitmap fonts. The code loads kFontVorben; data files name the others.
inline constexpr char kFontWhite[] = "fonts/whitefont1.fnt";
inline constexpr char kFontVorben[] = "fonts/vorbenfont2.fnt";
inline constexpr char kFontHelvetica[] = "fonts/helvetica.fnt";
inline constexpr char kFontHelveticaStroke[] = "fonts/helveticastoke.fnt";

// A level's map file is this prefix followed by the level index.
inline constexpr char kMapFilePrefix[] = "ini/maps/map";

inline constexpr char kSoundDir[] = "audio/sound/";
inline constexpr char kMusicDir[] = "audio/music/";
inline constexpr char kSoundExt[] = ".m4a";
inline constexpr char kMusicExt[] = ".m4a";

inline constexpr char kMusicMainMenu[] = "##music_mainmenu##";
inline constexpr char kMusicMap[] = "##music_map##";
inline constexpr char kMusicGamePeace[] = "##music_gamepeace##";
inline constexpr char kMusicGameBattle[] = "##music_gamebattle##";
inline constexpr char kMusicVictory[] = "##music_victory##";
inline constexpr char kMusicDefeat[] = "##music_defeat##";

// Sound files: kSoundDir, a name and kSoundExt.
inline constexpr char kSoundBuilding[] = "audio/sound/Building.m4a";
// A second name for the same file: two callers, one sound.
inline constexpr char kSoundBuilding2[] = "audio/sound/Building.m4a";
inline constexpr char kSoundClearing[] = "audio/sound/Clearing.m4a";
inline constexpr char kSoundClick2[] = "audio/sound/Click_2.m4a";
inline constexpr char kSoundClick[] = "audio/sound/Click.m4a";
inline constexpr char kSoundShopOpen[] = "audio/sound/Shop_Open.m4a";
inline constexpr char kSoundShopClose[] = "audio/sound/Shop_Close.m4a";
inline constexpr char kSoundBuying[] = "audio/sound/Buying.m4a";
inline constexpr char kSoundUpgrade01[] = "audio/sound/Upgrade_01.m4a";
inline constexpr char kSoundGamePauseOn[] = "audio/sound/game_pause_on.m4a";
inline constexpr char kSoundGamePauseOff[] = "audio/sound/game_pause_off.m4a";
inline constexpr char kSoundGameFastModeOn[] = "audio/sound/game_fastmode_on.m4a";
inline constexpr char kSoundGameFastModeOff[] = "audio/sound/game_fastmode_off.m4a";
inline constexpr char kSoundGameSelectTower[] = "audio/sound/game_select_tower.m4a";
// The empty name: the tower placement plays it when the player cannot afford
// the tower. No such file ships, so it stays silent until one does.
inline constexpr char kSoundCannotAfford[] = "audio/sound/.m4a";
inline constexpr char kSoundGameTowerSelling[] = "audio/sound/game_tower_selling.m4a";
inline constexpr char kSoundGameTowerUpgradeCancel[] = "audio/sound/game_tower_upgrade_cancel.m4a";
inline constexpr char kSoundGameMoneyAdd[] = "audio/sound/game_money_add.m4a";
inline constexpr char kSoundGameCrystalAdd[] = "audio/sound/game_crystal_add.m4a";
inline constexpr char kSoundGameWin[] = "audio/sound/game_win.m4a";
inline constexpr char kSoundGameFail[] = "audio/sound/game_fail.m4a";
inline constexpr char kSoundStatisticAppearance[] = "audio/sound/statistic_appearance.m4a";
inline constexpr char kSoundAppearanceText[] = "audio/sound/appearance_text.m4a";
inline constexpr char kSoundAppearanceImage[] = "audio/sound/appearance_image.m4a";
inline constexpr char kSoundGameStart[] = "audio/sound/game_start.m4a";
inline constexpr char kSoundGarageUpgradeYes[] = "audio/sound/garage_upgrade_yes.m4a";
inline constexpr char kSoundGarageUpgradeCancel[] = "audio/sound/garage_upgrade_cancel.m4a";
inline constexpr char kSoundAckackShoot[] = "audio/sound/ackack_shoot.m4a";
inline constexpr char kSoundAckackBulletHit[] = "audio/sound/ackack_bullet_hit.m4a";
inline constexpr char kSoundFlaregunShoot[] = "audio/sound/flaregun_shoot.m4a";
inline constexpr char kSoundFlaregunRacketHit[] = "audio/sound/flaregun_racket_hit.m4a";
inline constexpr char kSoundFlaregunCocking[] = "audio/sound/flaregun_cocking.m4a";
inline constexpr char kSoundFlaregunRelax[] = "audio/sound/flaregun_relax.m4a";
inline constexpr char kSoundFiregunShoot[] = "audio/sound/firegun_shoot.m4a";
inline constexpr char kSoundTeslaShoot[] = "audio/sound/tesla_shoot.m4a";
inline constexpr char kSoundTeslaRelax[] = "audio/sound/tesla_relax.m4a";
inline constexpr char kSoundLaserShoot[] = "audio/sound/laser_shoot.m4a";
inline constexpr char kSoundLaserCharge[] = "audio/sound/laser_charge.m4a";
inline constexpr char kSoundLaserCocking[] = "audio/sound/laser_cocking.m4a";
inline constexpr char kSoundLaserRelax[] = "audio/sound/laser_relax.m4a";
inline constexpr char kSoundNitrogenShoot[] = "audio/sound/nitrogen_shoot.m4a";
inline constexpr char kSoundHowitzerShoot[] = "audio/sound/howitzer_shoot.m4a";

}  // namespace engine
