/**
 * Migrations in order; the database's user_version counts the ones applied.
 * Ownership runs downwards so that deleting a parent row cascades to everything under it.
 */
export const migrations: readonly string[] = [
  `
  CREATE TABLE users (
    id TEXT PRIMARY KEY,
    username TEXT NOT NULL UNIQUE COLLATE NOCASE,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    birth_date TEXT NOT NULL,
    company TEXT,
    use_type TEXT NOT NULL,
    role TEXT NOT NULL DEFAULT 'user',
    email_verified_at TEXT,
    verification_sent_at TEXT,
    created_at TEXT NOT NULL
  );
  CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL
  );
  CREATE TABLE email_tokens (
    token_hash TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    expires_at TEXT NOT NULL,
    used_at TEXT
  );
  CREATE TABLE outbox (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    recipient TEXT NOT NULL,
    kind TEXT NOT NULL,
    link TEXT NOT NULL,
    created_at TEXT NOT NULL
  );
  CREATE TABLE organizations (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    invite_token TEXT UNIQUE,
    version_hash TEXT NOT NULL,
    created_at TEXT NOT NULL
  );
  CREATE TABLE org_members (
    org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    role TEXT NOT NULL CHECK (role IN ('owner', 'member')),
    joined_at TEXT NOT NULL,
    PRIMARY KEY (org_id, user_id)
  );
  CREATE TABLE join_requests (
    org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    requested_at TEXT NOT NULL,
    PRIMARY KEY (org_id, user_id)
  );
  CREATE TABLE teams (
    id TEXT PRIMARY KEY,
    org_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    created_at TEXT NOT NULL
  );
  CREATE TABLE team_members (
    team_id TEXT NOT NULL REFERENCES teams(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    PRIMARY KEY (team_id, user_id)
  );
  CREATE TABLE workspaces (
    id TEXT PRIMARY KEY,
    owner_user_id TEXT UNIQUE REFERENCES users(id) ON DELETE CASCADE,
    team_id TEXT UNIQUE REFERENCES teams(id) ON DELETE CASCADE,
    created_at TEXT NOT NULL,
    CHECK ((owner_user_id IS NULL) <> (team_id IS NULL))
  );
  CREATE TABLE collections (
    id TEXT PRIMARY KEY,
    workspace_id TEXT NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    tags TEXT NOT NULL,
    variables TEXT NOT NULL,
    position INTEGER NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );
  CREATE INDEX collections_by_workspace ON collections(workspace_id, position);
  CREATE TABLE environments (
    id TEXT PRIMARY KEY,
    collection_id TEXT NOT NULL REFERENCES collections(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    variables TEXT NOT NULL,
    position INTEGER NOT NULL
  );
  CREATE TABLE requests (
    id TEXT PRIMARY KEY,
    collection_id TEXT NOT NULL REFERENCES collections(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    method TEXT NOT NULL,
    url TEXT NOT NULL,
    headers TEXT NOT NULL,
    query_params TEXT NOT NULL,
    body TEXT NOT NULL,
    auth TEXT NOT NULL,
    environment_id TEXT,
    tests TEXT NOT NULL,
    position INTEGER NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );
  CREATE INDEX requests_by_collection ON requests(collection_id, position);
  `,
  // Lookups by owner, so that their cost follows that owner's rows alone: a user's organisations and
  // their teams (the lists' counts), a user's confirmation tokens (a resend replaces them). IF NOT
  // EXISTS lets a file where one of them was already made still open.
  `
  CREATE INDEX IF NOT EXISTS org_members_by_user ON org_members(user_id);
  CREATE INDEX IF NOT EXISTS teams_by_organization ON teams(org_id);
  CREATE INDEX IF NOT EXISTS email_tokens_by_user ON email_tokens(user_id);
  `,
];
