-- The tables the game server shares with the web back end.
-- Every text is utf8mb4 (plain utf8 rejects four-byte characters such as
-- emoji); the unicode_520 collation keeps distinct emoji distinct.

SET NAMES utf8mb4;

CREATE TABLE IF NOT EXISTS auth_user (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  username VARCHAR(150) NOT NULL,
  UNIQUE KEY auth_user_username (username)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS player_player (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user_id INT NOT NULL DEFAULT 0,
  facebookReferId VARCHAR(255) NULL,
  googleRefer VARCHAR(255) NULL,
  appleRefer VARCHAR(255) NULL,
  KEY player_player_user (user_id),
  KEY player_player_facebook (facebookReferId),
  KEY player_player_google (googleRefer),
  KEY player_player_apple (appleRefer)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;
-- The staff right; no web path sets it, operators do in the database.
ALTER TABLE player_player ADD COLUMN IF NOT EXISTS is_stuff TINYINT(1) NOT NULL DEFAULT 0;

CREATE TABLE IF NOT EXISTS character_character (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  player_id INT NOT NULL DEFAULT 0,
  name VARCHAR(64) NOT NULL,
  clas_id INT NOT NULL DEFAULT 0,
  gender INT NOT NULL DEFAULT 0,
  facetype_id INT NOT NULL DEFAULT 0,
  facecolor_id INT NOT NULL DEFAULT 3,
  hairtype_id INT NOT NULL DEFAULT 10,
  haircolor_id INT NOT NULL DEFAULT 22,
  modifierCs INT NOT NULL DEFAULT 0,
  experience INT NOT NULL DEFAULT 0,
  level_id INT NOT NULL DEFAULT 0,
  glory INT NOT NULL DEFAULT 0,
  points INT NOT NULL DEFAULT 0,
  power INT NOT NULL DEFAULT 0,
  strengthCoefficient INT NOT NULL DEFAULT 0,
  gift INT NOT NULL DEFAULT 0,
  nextGift INT NOT NULL DEFAULT 0,
  giftTier INT NOT NULL DEFAULT 0,
  strength INT NOT NULL DEFAULT 0,
  intelligence INT NOT NULL DEFAULT 0,
  constitution INT NOT NULL DEFAULT 0,
  winsToday INT NOT NULL DEFAULT 0,
  lastBattleWin TINYINT(1) NOT NULL DEFAULT 0,
  gold INT NOT NULL DEFAULT 0,
  crystal INT NOT NULL DEFAULT 0,
  vipEnds INT NOT NULL DEFAULT 0,
  lastLevelUp DATETIME(3) NOT NULL DEFAULT '1970-01-01 00:00:00.000',
  created DATETIME(3) NOT NULL DEFAULT '1970-01-01 00:00:00.000',
  paying TINYINT(1) NOT NULL DEFAULT 0,
  acceptToday INT NOT NULL DEFAULT 0,
  pushToken VARCHAR(255) NOT NULL DEFAULT '',
  fix INT NOT NULL DEFAULT 100,
  UNIQUE KEY character_character_name (name),
  KEY character_character_player (player_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS character_characterskills (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  slot INT NOT NULL DEFAULT 0,
  skill_id INT NOT NULL DEFAULT 0,
  character_id INT NOT NULL DEFAULT 0,
  level INT NOT NULL DEFAULT 0,
  KEY character_characterskills_character (character_id, skill_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS character_characterachievements (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  achievement_id INT NOT NULL DEFAULT 0,
  character_id INT NOT NULL DEFAULT 0,
  lastLevelRewardTaken INT NOT NULL DEFAULT 0,
  KEY character_characterachievements_character (character_id, achievement_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS character_characterfriendlist (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  who_id INT NOT NULL DEFAULT 0,
  whom_id INT NOT NULL DEFAULT 0,
  time DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00',
  KEY character_characterfriendlist_who (who_id),
  KEY character_characterfriendlist_whom (whom_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS character_characterfriendrequest (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  who_id INT NOT NULL DEFAULT 0,
  whom_id INT NOT NULL DEFAULT 0,
  time DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00',
  KEY character_characterfriendrequest_who (who_id),
  KEY character_characterfriendrequest_whom (whom_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS character_characterconqueredtowns (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  townName VARCHAR(64) NOT NULL DEFAULT '',
  time DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00',
  user1_id INT NOT NULL DEFAULT 0,
  user2_id INT NOT NULL DEFAULT 0,
  user3_id INT NOT NULL DEFAULT 0,
  lastAttempt DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00',
  lastReward INT NOT NULL DEFAULT 0,
  KEY character_characterconqueredtowns_town (townName)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS statistic_characterstatistic (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  statistic_id VARCHAR(64) NOT NULL DEFAULT '',
  character_id INT NOT NULL DEFAULT 0,
  value INT NOT NULL DEFAULT 0,
  KEY statistic_characterstatistic_character (character_id, statistic_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS item_item (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  character_id INT NULL,
  player_id INT NOT NULL DEFAULT 0,
  slot INT NOT NULL DEFAULT 0,
  shank INT NOT NULL DEFAULT 0,
  amount INT NOT NULL DEFAULT 0,
  prototype_id INT NOT NULL DEFAULT 0,
  enhancedStrength INT NOT NULL DEFAULT 0,
  enhancedIntelligence INT NOT NULL DEFAULT 0,
  enhancedConstitution INT NOT NULL DEFAULT 0,
  KEY item_item_character (character_id),
  KEY item_item_player (player_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS item_item_bonuses (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  item_id INT NOT NULL DEFAULT 0,
  randombonuses_id INT NOT NULL DEFAULT 0,
  KEY item_item_bonuses_item (item_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS chat_chatmessage (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  datetime DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00',
  text TEXT NOT NULL,
  sender VARCHAR(64) NOT NULL DEFAULT '',
  senderAvatar INT NOT NULL DEFAULT 0,
  reciever VARCHAR(64) NOT NULL DEFAULT '',
  hiddenForSender TINYINT(1) NOT NULL DEFAULT 0,
  hiddenForReciever TINYINT(1) NOT NULL DEFAULT 0,
  money INT NOT NULL DEFAULT 0,
  taken INT NOT NULL DEFAULT 0,
  -- 1 for notes the server wrote itself: only those carry claimable rewards,
  -- whatever name a player's message shows as its sender.
  fromSystem TINYINT(1) NOT NULL DEFAULT 0,
  KEY chat_chatmessage_reciever (reciever, id),
  KEY chat_chatmessage_sender (sender, id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;
ALTER TABLE chat_chatmessage ADD COLUMN IF NOT EXISTS fromSystem TINYINT(1) NOT NULL DEFAULT 0;

CREATE TABLE IF NOT EXISTS battles (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  char1_id INT NOT NULL DEFAULT 0,
  char1_name VARCHAR(64) NOT NULL DEFAULT '',
  char2_id INT NOT NULL DEFAULT 0,
  char2_name VARCHAR(64) NOT NULL DEFAULT '',
  char1_ava VARCHAR(64) NOT NULL DEFAULT '',
  char2_ava VARCHAR(64) NOT NULL DEFAULT '',
  tm DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00',
  result INT NOT NULL DEFAULT 0,
  char1_class INT NOT NULL DEFAULT 0,
  char2_class INT NOT NULL DEFAULT 0,
  char1_power INT NOT NULL DEFAULT 0,
  char2_power INT NOT NULL DEFAULT 0,
  char1_level INT NOT NULL DEFAULT 0,
  char2_level INT NOT NULL DEFAULT 0,
  trynum INT NOT NULL DEFAULT 0,
  KEY battles_char1 (char1_id, char2_id),
  KEY battles_char2 (char2_id, char1_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS user_levels (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  char_name VARCHAR(64) NOT NULL DEFAULT '',
  level_name INT NOT NULL DEFAULT 0,
  KEY user_levels_char (char_name, level_name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

-- Taking a chapter reward again adds another row: no unique key here.
CREATE TABLE IF NOT EXISTS user_chapters (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  char_name VARCHAR(64) NOT NULL DEFAULT '',
  chapter_id INT NOT NULL DEFAULT 0,
  taken INT NOT NULL DEFAULT 0,
  KEY user_chapters_char (char_name, chapter_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS user_takechapter (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  char_name VARCHAR(64) NOT NULL DEFAULT '',
  chapter INT NOT NULL DEFAULT 0,
  KEY user_takechapter_char (char_name, chapter)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS lang_playerlog (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  playerName VARCHAR(64) NOT NULL DEFAULT '',
  happens VARCHAR(64) NOT NULL DEFAULT '',
  time DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00',
  KEY lang_playerlog_player (playerName)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

CREATE TABLE IF NOT EXISTS analytics_table (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  event_name VARCHAR(64) NOT NULL DEFAULT '',
  event_time DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00',
  char_class INT NOT NULL DEFAULT 0,
  acc_id VARCHAR(255) NOT NULL DEFAULT '',
  char_id INT NOT NULL DEFAULT 0,
  char_level INT NOT NULL DEFAULT 0,
  level_name VARCHAR(255) NOT NULL DEFAULT '',
  battle_type INT NOT NULL DEFAULT 0,
  power INT NOT NULL DEFAULT 0,
  skill VARCHAR(255) NOT NULL DEFAULT '',
  skill_type INT NOT NULL DEFAULT 0,
  complete_time INT NOT NULL DEFAULT 0,
  skill_1 VARCHAR(255) NOT NULL DEFAULT '',
  skill_2 VARCHAR(255) NOT NULL DEFAULT '',
  skill_3 VARCHAR(255) NOT NULL DEFAULT '',
  skill_4 VARCHAR(255) NOT NULL DEFAULT '',
  skill_5 VARCHAR(255) NOT NULL DEFAULT '',
  skill_6 VARCHAR(255) NOT NULL DEFAULT '',
  skill_7 VARCHAR(255) NOT NULL DEFAULT '',
  skill_8 VARCHAR(255) NOT NULL DEFAULT '',
  skill_9 VARCHAR(255) NOT NULL DEFAULT '',
  skill_10 VARCHAR(255) NOT NULL DEFAULT '',
  skill_11 VARCHAR(255) NOT NULL DEFAULT '',
  skill_12 VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

-- In-app purchase receipts already granted, by their hash, so none is granted twice.
CREATE TABLE IF NOT EXISTS purchase_receipts (
  receipt_hash CHAR(64) NOT NULL PRIMARY KEY,
  character_id INT NOT NULL DEFAULT 0,
  used DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00'
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

-- Rating rewards the server paid: the reward ID is the key, so a second
-- record of one reward fails and it is never paid twice.
CREATE TABLE IF NOT EXISTS character_ratingrewardtaken (
  reward_id INT NOT NULL PRIMARY KEY,
  character_id INT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;

-- The game server's journal of every operation that charges or grants:
-- written before its first store, closed after its last, so a server that
-- stopped in between finishes or undoes it at its next start. `gold` and
-- `crystal` are the net change the settling applies; `items` (JSON) what
-- each touched item was before and the one-time keys of new ones. State:
-- 0 storing, 1 stored, 2 settled, 3 undone.
CREATE TABLE IF NOT EXISTS economy_journal (
  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  owner VARCHAR(255) NOT NULL,
  operation VARCHAR(64) NOT NULL,
  character_id INT NOT NULL DEFAULT 0,
  gold INT NOT NULL DEFAULT 0,
  crystal INT NOT NULL DEFAULT 0,
  items MEDIUMTEXT NOT NULL,
  state TINYINT NOT NULL DEFAULT 0,
  created DATETIME NOT NULL DEFAULT '1970-01-01 00:00:00',
  KEY economy_journal_open (owner, state)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_520_ci;
