// The framework formatter's side of bench_nrbf: the same three payloads,
// timed for encode and decode, printed as nanoseconds per operation.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable] public class BenchSmallCommand { public string Nickname = "hero"; public int Tries = 3; }

namespace Bench {
    [Serializable] public class Item { public int Id; public int Level; public string Name; public float Bonus; }

    [Serializable] public class Character {
        public int ID; public string Name; public string CharacterClass;
        public int Gender, Face, FaceColor, Hair, HairColor;
        public long Experience;
        public int Level, Points, Gold, Crystals, Glory, Rating, Place;
        public float Strength, Intelligence, Constitution, Agility, Health, Mana;
        public bool IsVip; public long VipEnds; public DateTime LastLogin;
        public int DailyGift, Chapter, Town;
        public string Guild, Title;
        public int Wins, Losses, Draws, Kills, Deaths;
        public List<int> Skills, Achievements; public List<Item> Items; public List<string> Friends; public List<int> Equipment;
    }

    [Serializable] public class ChatMessage {
        public int ID; public int SenderId; public string Sender; public string Text; public long Time; public int Channel; public bool IsRead;
    }

    [Serializable] public class ChatHistory { public List<ChatMessage> Messages; }

    public static class Program {
        static Character MakeCharacter() {
            var c = new Character {
                ID = 1042, Name = "Странник", CharacterClass = "Knight", Gender = 1, Face = 3, FaceColor = 2, Hair = 5,
                HairColor = 4, Experience = 123456789, Level = 42, Points = 7, Gold = 99999, Crystals = 250, Glory = 1800,
                Rating = 1500, Place = 17, Strength = 120.5f, Intelligence = 80.25f, Constitution = 95, Agility = 60,
                Health = 2500, Mana = 800, IsVip = true, VipEnds = 1767225600,
                LastLogin = new DateTime(638400000000000000, DateTimeKind.Utc), DailyGift = 3, Chapter = 4, Town = 2,
                Guild = "Орден", Title = "Champion", Wins = 310, Losses = 120, Draws = 5, Kills = 1024, Deaths = 512,
                Skills = new List<int>(), Achievements = new List<int>(), Items = new List<Item>(),
                Friends = new List<string>(), Equipment = new List<int>() };
            for (int i = 0; i < 10; i++) c.Skills.Add(100 + i);
            for (int i = 0; i < 20; i++) c.Achievements.Add(i * 3);
            for (int i = 0; i < 12; i++) c.Items.Add(new Item { Id = 5000 + i, Level = i, Name = "item " + i, Bonus = 0.5f * i });
            for (int i = 0; i < 5; i++) c.Friends.Add("friend" + i);
            for (int i = 0; i < 8; i++) c.Equipment.Add(7000 + i);
            return c;
        }

        static ChatHistory MakeChat() {
            var h = new ChatHistory { Messages = new List<ChatMessage>() };
            for (int i = 0; i < 100; i++)
                h.Messages.Add(new ChatMessage { ID = i, SenderId = 10 + i % 7, Sender = "player" + (i % 7),
                    Text = "сообщение номер " + i, Time = 1767225600 + i, Channel = i % 3, IsRead = i % 2 == 0 });
            return h;
        }

        static double Time(int iterations, Action action) {
            for (int i = 0; i < Math.Max(1, iterations / 10); i++) action();
            var watch = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++) action();
            return watch.Elapsed.TotalMilliseconds * 1e6 / iterations;
        }

        static void Case(string name, object value, int iterations) {
            var formatter = new BinaryFormatter();
            var stream = new MemoryStream();
            formatter.Serialize(stream, value);
            byte[] bytes = stream.ToArray();
            double encode = Time(iterations, () => { var s = new MemoryStream(); new BinaryFormatter().Serialize(s, value); s.ToArray(); });
            double decode = Time(iterations, () => { new BinaryFormatter().Deserialize(new MemoryStream(bytes)); });
            Console.WriteLine("{0,-16} encode {1,10:F0} ns   decode {2,10:F0} ns   ({3} bytes)", name, encode, decode, bytes.Length);
        }

        public static void Main() {
            Case("SmallCommand", new BenchSmallCommand(), 20000);
            Case("Character", MakeCharacter(), 5000);
            Case("Chat100", MakeChat(), 1000);
        }
    }
}
